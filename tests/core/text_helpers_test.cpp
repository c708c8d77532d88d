/*
 * Checks the text helpers: trimming, character slices, initials, ASCII and cp1252 case rules,
 * substrings, and integer conversion with its error message. Each test states the edge cases:
 * empty text, counts past either end, zero or negative counts, and leading or trailing blanks.
 */
#include <gtest/gtest.h>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"

namespace tz {
namespace {

TEST(TextHelpers, Trims) {
  EXPECT_EQ(AllTrim("  a b  "), "a b");
  EXPECT_EQ(AllTrim("    "), "");
  EXPECT_EQ(AllTrim(""), "");
  // Only spaces are trimmed: the trailing tab stays.
  EXPECT_EQ(AllTrim(" x\t"), "x\t");
  EXPECT_EQ(LTrim("  a "), "a ");
  EXPECT_EQ(RTrim("  a "), "  a");
  EXPECT_EQ(AllTrim("\xA0"
                    "a\xA0"),
            "\xA0"
            "a\xA0");  // non-breaking spaces stay
}

TEST(TextHelpers, LeftAndRightChars) {
  struct Case {
    const char* text;
    int n;
    const char* left;
    const char* right;
  };
  // Counts past the end are clipped to the whole text, and zero or negative counts give "".
  const Case cases[] = {
      {"abc", 2, "ab", "bc"}, {"abc", 3, "abc", "abc"}, {"abc", 5, "abc", "abc"},
      {"abc", 0, "", ""},     {"abc", -1, "", ""},      {"", 2, "", ""},
      {"abc", 1, "a", "c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeftChars(c.text, c.n), c.left) << c.text << " " << c.n;
    EXPECT_EQ(RightChars(c.text, c.n), c.right) << c.text << " " << c.n;
  }
}

TEST(TextHelpers, WordInitials) {
  // A single word or a trailing blank gives no initials, while a doubled blank gives a blank
  // initial, as "Arte  x" gives " x".
  const std::pair<const char*, const char*> cases[] = {
      {"Ciencias de la Naturaleza", "N"},
      {"Educacion Fisica y Deportes", "FD"},
      {"Historia del Arte", "A"},
      {"Arte  x", " x"},
      {"Tutoria", ""},
      {"Matematicas ", ""},
      {"", ""},
      {" ", ""},
      {"a b", "b"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(WordInitials(text), expected) << text;
}

TEST(TextHelpers, CaseRules) {
  // UpperAscii and LowerAscii change only ASCII letters; FoldCase also folds the accented cp1252
  // letters but keeps × and ÷ apart.
  EXPECT_EQ(UpperAscii("Anglés"_cp1252), "ANGLéS"_cp1252);
  EXPECT_EQ(LowerAscii("ÀBC"_cp1252), "Àbc"_cp1252);
  EXPECT_EQ(FoldCase("ÀÉÑ ŠŒŽŸ Abc"_cp1252), FoldCase("àéñ šœžÿ aBC"_cp1252));
  EXPECT_NE(FoldCase("×"_cp1252), FoldCase("÷"_cp1252));
}

TEST(TextHelpers, TrimControls) {
  // The length argument keeps the leading NUL in the string; NUL, tab, CR and LF are all trimmed
  // from both ends.
  EXPECT_EQ(TrimControls(std::string("\0\t 1\r\n", 6)), "1");
  EXPECT_EQ(TrimControls(" \x1F"), "");
}

TEST(TextHelpers, SubText) {
  // The start is 1-based and the count is clipped at the end; a start past the end gives "".
  EXPECT_EQ(SubText("abcdef", 2, 3), "bcd");
  EXPECT_EQ(SubText("abc", 3, 5), "c");
  EXPECT_EQ(SubText("abc", 4, 1), "");
}

TEST(TextHelpers, Integers) {
  EXPECT_EQ(IntToStr(-1350), "-1350");
  EXPECT_EQ(IntToStr(10), "10");
  // Leading blanks are accepted and a "$" prefix reads hexadecimal, as "$ff" gives 255.
  const std::pair<const char*, long long> good[] = {{"08", 8},  {" 1", 1},         {"  12", 12},
                                                    {"-5", -5}, {"$1A2B", 0x1A2B}, {"$ff", 255}};
  for (const auto& [text, value] : good) EXPECT_EQ(StrToInt(text), value) << text;
  for (const char* bad :
       {"", " ", "8:", "1 ", "$", "$xyz", "12a", "0x10", "99999999999999999999"}) {
    try {
      StrToInt(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "'" + std::string(bad) + "' no es un valor entero válido"_cp1252);
    }
  }
}

}  // namespace
}  // namespace tz
