// Conversion between the core's Windows-1252 text and UTF-8 at the boundaries
// (XML engine, terminal, file names, widgets).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tz {

// UTF-8 to Windows-1252; a character that Windows-1252 cannot hold becomes '?',
// and so does every byte of a malformed UTF-8 sequence.
std::string Utf8ToCp1252(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same code.
std::string Cp1252ToUtf8(std::string_view text);

// Unicode of the bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
inline constexpr char32_t kCp1252HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Unicode code point of a Windows-1252 byte, and back (0 when it has none).
constexpr char32_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252HighControls[byte - 0x80];
  return byte;
}
constexpr unsigned char UnicodeToCp1252(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
    return static_cast<unsigned char>(codePoint);
  for (int i = 0; i < 32; ++i)
    if (kCp1252HighControls[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

// True when every byte is below 0x80: such text is the same in both encodings.
bool IsAscii(std::string_view text);
// Length of the ASCII run that starts at `i`: most text is ASCII, and copying
// it whole is what keeps the converters off the profile.
std::size_t AsciiRun(std::string_view text, std::size_t i);

// UTF-8 primitives shared by the converters.
void AppendUtf8(std::string& out, char32_t codePoint);
// Length of the valid UTF-8 sequence at `i` with its code point, or 0 when the
// bytes there are not one (overlong forms and surrogates included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint);

// The code pages a dBase table's text may be in, as its header's language-driver
// byte (offset 29) declares them.
enum class TableCodePage { Windows1252, Dos437, Dos850 };

// The code page of a language-driver byte. 0 (none declared) and drivers of
// other code pages read as Windows-1252, the work tables' own.
TableCodePage CodePageOfLanguageDriver(unsigned char driver);

// Text of a table in `page` as Windows-1252; a character that Windows-1252
// cannot hold (a DOS box-drawing line) becomes '?'.
std::string TableTextToCp1252(std::string text, TableCodePage page);


}  // namespace tz
