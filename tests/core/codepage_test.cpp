#include <gtest/gtest.h>

#include "data/CodePage.h"
#include "support/TestSupport.h"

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

TEST(CodePage, MapsTheWindowsLettersAndSigns) {
  struct Case { const char* cp1252; std::u8string_view utf8; };
  const Case cases[] = {
      {"\x80", u8"€"},          {"\x8A", u8"Š"},       {"\x9F", u8"Ÿ"},
      {"\x81", u8"\u0081"},     {"\x9D", u8"\u009D"},  {"\xC1\xF1", u8"Áñ"},
      {"VALENCIÁ", u8"VALENCIÁ"}, {"Miércoles", u8"Miércoles"}, {"", u8""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), Utf8(c.utf8)) << c.cp1252;
    EXPECT_EQ(Utf8ToCp1252(Utf8(c.utf8)), c.cp1252) << c.cp1252;
  }
}

TEST(CodePage, CharactersWithoutAWindowsByteBecomeOneQuestionMark) {
  struct Case { std::u8string_view utf8; const char* cp1252; };
  const Case cases[] = {
      {u8"Łódź", "?ód?"},       // Polish letters outside the code page
      {u8"a😀b", "a?b"},        // four bytes, one character
      {u8"\u0080", "?"},        // a C1 control that the code page gives to €
      {u8"日本", "??"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(Utf8(c.utf8)), c.cp1252);
}

TEST(CodePage, EveryByteOfMalformedUtf8BecomesAQuestionMark) {
  struct Case { const char* name; std::string utf8; std::string cp1252; };
  const Case cases[] = {
      {"lone continuation", "a\x80" "b", "a?b"},
      {"truncated at the end", "a\xC3", "a?"},
      {"truncated before ASCII", "\xE2\x82" "x", "??x"},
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
  EXPECT_EQ(PathText(PathFromUtf8(Utf8(u8"/tmp/Horário €.xml"))), "/tmp/Horário €.xml");
}

}  // namespace
}  // namespace tz
