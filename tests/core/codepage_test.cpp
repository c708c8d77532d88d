#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "xml/XmlEncoding.h"
#include "support/TestSupport.h"
#include "os/PathText.h"

namespace tz {
namespace {

using test::Utf8;

TEST(CodePage, EveryByteSurvivesTheTripThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Cp1252ToUtf8(byte);
    EXPECT_EQ(Utf8ToCp1252(utf8), byte) << "byte " << b;
    EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(static_cast<unsigned char>(b))), b) << "byte " << b;
  }
}

// The converters skip ASCII eight bytes at a time: a letter beyond it is
// found wherever it falls in a word, and the bytes around it come through.
TEST(CodePage, ALetterBeyondAsciiIsFoundAtEveryPositionOfALongText) {
  const std::string plain(21, 'a');
  EXPECT_TRUE(IsAscii(plain));
  for (std::size_t at = 0; at < plain.size(); ++at) {
    std::string cp1252 = plain;
    cp1252[at] = '\xC0';  // "À"
    std::string utf8 = plain.substr(0, at) + "\xC3\x80" + plain.substr(at + 1);
    EXPECT_FALSE(IsAscii(cp1252)) << at;
    EXPECT_EQ(AsciiRun(cp1252, 0), at);
    EXPECT_EQ(Cp1252ToUtf8(cp1252), utf8) << at;
    EXPECT_EQ(Utf8ToCp1252(utf8), cp1252) << at;
    EXPECT_EQ(EncodeXml(utf8, XmlEncoding::Latin1, false), cp1252) << at;
    EXPECT_EQ(EncodeXml(utf8, XmlEncoding::Ascii, false),
              plain.substr(0, at) + "&#192;" + plain.substr(at + 1))
        << at;
  }
}

TEST(CodePage, MapsTheWindowsLettersAndSigns) {
  struct Case {
    const char* cp1252;
    std::u8string_view utf8;
  };
  const Case cases[] = {
      {"\x80", u8"€"},
      {"\x8A", u8"Š"},
      {"\x9F", u8"Ÿ"},
      {"\x81", u8"\u0081"},
      {"\x9D", u8"\u009D"},
      {"\xC1\xF1", u8"Áñ"},
      {"VALENCIÁ"_cp1252, u8"VALENCIÁ"},
      {"Miércoles"_cp1252, u8"Miércoles"},
      {"", u8""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), Utf8(c.utf8)) << c.cp1252;
    EXPECT_EQ(Utf8ToCp1252(Utf8(c.utf8)), c.cp1252) << c.cp1252;
  }
}

// The literal suffix converts at compile time: every byte, the length and the
// final null as a Windows-1252 literal would have them.
static_assert(std::string_view("€Š–“”"_cp1252) == "\x80\x8A\x96\x93\x94");
static_assert(std::string_view("ÁñÿÀ"_cp1252) == "\xC1\xF1\xFF\xC0");
static_assert(sizeof("Miércoles"_cp1252) == 10 && "Miércoles"_cp1252[9] == '\0');
static_assert(sizeof("a\0é"_cp1252) == 4 && "a\0é"_cp1252[2] == '\xE9');
static_assert(std::string_view("plain ASCII"_cp1252) == "plain ASCII");

TEST(CodePage, CharactersWithoutAWindowsByteBecomeOneQuestionMark) {
  struct Case {
    std::u8string_view utf8;
    const char* cp1252;
  };
  const Case cases[] = {
      {u8"Łódź", "?ód?"_cp1252},  // Polish letters outside the code page
      {u8"a😀b", "a?b"},           // four bytes, one character
      {u8"\u0080", "?"},          // a C1 control that the code page gives to €
      {u8"日本", "??"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(Utf8(c.utf8)), c.cp1252);
}

TEST(CodePage, EveryByteOfMalformedUtf8BecomesAQuestionMark) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp1252;
  };
  const Case cases[] = {
      {"lone continuation",
       "a\x80"
       "b",
       "a?b"},
      {"truncated at the end", "a\xC3", "a?"},
      {"truncated before ASCII",
       "\xE2\x82"
       "x",
       "??x"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"overlong slash in three bytes", "\xE0\x80\xAF", "???"},
      {"overlong in four bytes", "\xF0\x80\x80\xAF", "????"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"invalid lead bytes", "\xF8\xFF", "??"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.name;
}

TEST(CodePage, PathTextIsWindowsText) {
  EXPECT_EQ(PathText(PathFromUtf8(Utf8(u8"/tmp/Horário €.xml"))), "/tmp/Horário €.xml"_cp1252);
}

}  // namespace
}  // namespace tz

namespace tz {
namespace {

// A dBase III table of one text field (CODE, C(10)) holding `codes`, its
// header declaring `driver` as its language driver.
std::string DBaseIIITable(unsigned char driver, const std::vector<std::string>& codes) {
  std::string b(32, '\0');
  b[0] = 0x03;
  b[4] = static_cast<char>(codes.size());
  b[8] = 32 + 32 + 1;  // header length
  b[10] = 1 + 10;      // record length
  b[29] = static_cast<char>(driver);
  std::string field(32, '\0');
  field.replace(0, 4, "CODE");
  field[11] = 'C';
  field[16] = 10;
  b += field;
  b += '\x0D';
  for (const std::string& code : codes) b += " " + code + std::string(10 - code.size(), ' ');
  return b + '\x1A';
}

TEST(TableCodePage, TextOfAnotherProgramsTableIsReadInTheCodePageItsHeaderDeclares) {
  struct Case {
    const char* name;
    unsigned char driver;
    std::string stored;    // the bytes in the table
    std::string expected;  // Windows-1252
  };
  const Case cases[] = {
      {"DOS 437 (U.S.)", 0x01, "ESPA\xA5OL", "ESPAÑOL"_cp1252},
      {"DOS 437 (Spanish)", 0x18, "\x90S\x82\xA4", "ÉSéñ"_cp1252},
      {"DOS 850 (International)", 0x02,
       "COL\xFA"
       "LEGI",
       "COL·LEGI"_cp1252},
      {"DOS 850 (Spanish)", 0x14, "F\xD6S\xB5", "FÍSÁ"_cp1252},
      {"Windows ANSI", 0x03, "ESPAÑOL"_cp1252, "ESPAÑOL"_cp1252},
      {"Western European ANSI", 0x58, "COL·LEGI"_cp1252, "COL·LEGI"_cp1252},
      {"none declared", 0x00, "FÍS"_cp1252, "FÍS"_cp1252},
      {"DOS line drawing has no Windows letter", 0x01,
       "A\xB3"
       "B",
       "A?B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DbfTable table;
    table.OpenBytes(DBaseIIITable(c.driver, {"OTRO", c.stored}), "SOLUC.DBF");
    ASSERT_TRUE(table.Locate("CODE", {c.expected})) << "the Windows-1252 code finds the row";
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(table.GetText("CODE"), c.expected);
  }
}

}  // namespace
}  // namespace tz
