/*
 * Converts text between Windows-1252 and UTF-8 through Unicode code points. Bytes below 0x80 and
 * from 0xA0 up map to the same code point. Only 0x80..0x9F go through kHighControls, in both
 * directions. Utf8ToCp1252 walks the input with DecodeUtf8 and UnicodeToCp1252 and puts '?' where
 * either one fails. The path helpers go through u8string, so path text is UTF-8 on every system.
 */
#include "data/CodePage.h"

namespace tz {
namespace {

// Unicode of the bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Encodes one code point in one to four bytes; example: 0xE9 is below 0x800 and gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Requires i < s.size(). Continuation bytes, 0xC0, 0xC1 and leads above 0xF4 are refused as lead
// bytes. Example: C3 A9 gives 0xE9 with length 2; E0 80 AF builds 0x2F, which is below 0x800, so
// the function returns 0.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) { cp = c; return 1; }
  std::size_t extra;
  char32_t min;  // below it the sequence is an overlong form, which hides characters such as '/'
  if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; min = 0x80; }
  else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; min = 0x800; }
  else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; min = 0x10000; }
  else return 0;
  // The last continuation byte would be at i + extra, so a sequence cut off by the end of s is
  // malformed.
  if (i + extra >= s.size()) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return extra + 1;
}

char32_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

unsigned char UnicodeToCp1252(char32_t cp) {
  // Code points in the identity ranges map to themselves; any other is searched for in the table,
  // giving 0 when it is absent.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) out += ch;
    else AppendUtf8(out, Cp1252ToUnicode(c));
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    const std::size_t length = DecodeUtf8(utf8, i, cp);
    if (length == 0) {  // one '?' per byte of a malformed sequence
      out += '?';
      // Advances one byte only, so the next byte is tried as a new start.
      ++i;
      continue;
    }
    const unsigned char mapped = UnicodeToCp1252(cp);
    // 0 means no mapping, so a real U+0000 needs cp == 0 to stay NUL instead of becoming '?'.
    out += mapped || cp == 0 ? static_cast<char>(mapped) : '?';
    i += length;
  }
  return out;
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();  // string() is the ANSI code page with some compilers
  return Utf8ToCp1252(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  // The bytes are copied unchanged into a u8string, so the path reads them as UTF-8.
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace tz
