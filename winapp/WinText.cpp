/*
 * Converts text between the core's Windows-1252 strings and UTF-16, one character at a time,
 * through the code page's mapping functions.
 */
#include "winapp/WinText.h"

#include "text/CodePage.h"

namespace win {

std::wstring FromCore(const std::string& cp1252) {
  std::wstring text;
  text.reserve(cp1252.size());
  for (const char byte : cp1252)
    text.push_back(static_cast<wchar_t>(tz::Cp1252ToUnicode(static_cast<unsigned char>(byte))));
  return text;
}

std::string ToCore(const std::wstring& text) {
  std::string cp1252;
  cp1252.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t codePoint = text[i];
    // A surrogate pair is one character, which Windows-1252 never holds.
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < text.size()) ++i;
    // A zero from the mapping means no Windows-1252 byte exists, so only a real NUL keeps byte 0
    // and the rest become '?'.
    const unsigned char byte = codePoint == 0 ? 0 : tz::UnicodeToCp1252(codePoint);
    cp1252.push_back(byte == 0 && codePoint != 0 ? '?' : static_cast<char>(byte));
  }
  return cp1252;
}

}  // namespace win
