/*
 * Converts text between the core's Windows-1252 and UTF-8, and from a dBase table's DOS code page
 * into Windows-1252. Both UTF-8 converters copy ASCII stretches whole, as found by AsciiRun. Each
 * remaining byte or sequence goes through the single-character mappings of CodePage.h, with
 * AppendUtf8 and DecodeUtf8 doing the encoding and decoding. For table text,
 * CodePageOfLanguageDriver picks the page from the header byte, and TableTextToCp1252 then remaps
 * each high byte through one of the two 128-entry tables.
 */
#include "text/CodePage.h"

#include <cstdint>
#include <cstring>

namespace tz {
namespace {

// Unicode of the bytes 0x80..0xFF of the DOS code pages; below 0x80 they are ASCII.
constexpr char32_t kDos437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// Indexed like kDos437, by the byte minus 0x80; an entry with no Windows-1252 byte comes out of
// TableTextToCp1252 as '?'.
constexpr char32_t kDos850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

// The code point's range sets the length, from one to four bytes; e.g. 0xE9 is below 0x800, so it
// becomes 0xC0|(0xE9>>6)=0xC3 then 0x80|(0xE9&0x3F)=0xA9. The four-byte branch has no upper bound,
// so only code points up to 0x10FFFF give valid UTF-8.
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

// The lead byte fixes the sequence length and its payload bits, and each continuation byte must
// match 10xxxxxx and adds six bits. Leads 0xC0, 0xC1 and 0xF5..0xFF, and stray continuation bytes
// 0x80..0xBF, fall to return 0. `i` must be below s.size().
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t extra;
  char32_t min;  // below it the sequence is an overlong form, which hides characters such as '/'
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
    cp = c & 0x1F;
    min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    cp = c & 0x0F;
    min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    cp = c & 0x07;
    min = 0x10000;
  } else
    return 0;
  // The last continuation byte sits at i + extra, so that index must be below s.size(); a sequence
  // cut off by the end of the text is rejected instead of being read past.
  if (i + extra >= s.size()) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Example: E0 80 AF decodes to 0x2F, below min 0x800, so it is refused. Values above 0x10FFFF
  // (e.g. after an F4 lead) and surrogates are refused too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return extra + 1;
}

// Checks eight bytes at a time: a word with any high bit set ends the fast loop, and the byte loop
// then finds the exact first non-ASCII byte and also covers a tail shorter than eight. memcpy
// loads the word from any alignment. Returns 0 when text[i] is not ASCII or i equals the size.
std::size_t AsciiRun(std::string_view text, std::size_t i) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t j = i;
  for (std::uint64_t word; j + 8 <= text.size(); j += 8) {
    std::memcpy(&word, text.data() + j, 8);
    if (word & kHighBits) break;
  }
  while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80) ++j;
  return j - i;
}

// Empty text counts as ASCII.
bool IsAscii(std::string_view text) { return AsciiRun(text, 0) == text.size(); }

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // The extra eighth is only an estimate of the growth from high bytes; the string still grows
  // past it when needed.
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t run = AsciiRun(text, i);
    out.append(text, i, run);
    i += run;
    // After the run, i is either at the end or at a high byte; that single byte is converted and
    // scanning resumes after it.
    if (i < text.size()) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(text[i++])));
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t run = AsciiRun(utf8, i);
    out.append(utf8, i, run);
    i += run;
    // Needed because DecodeUtf8 reads s[i] without checking that i is in range.
    if (i == utf8.size()) break;
    char32_t cp;
    const std::size_t length = DecodeUtf8(utf8, i, cp);
    if (length == 0) {  // one '?' per byte of a malformed sequence
      out += '?';
      ++i;
      continue;
    }
    // UnicodeToCp1252 returns 0 for code points outside Windows-1252, and those become '?'. A
    // decoded U+0000 never gets here, because AsciiRun has already copied it.
    const unsigned char mapped = UnicodeToCp1252(cp);
    out += mapped ? static_cast<char>(mapped) : '?';
    i += length;
  }
  return out;
}

// Only the listed bytes select a DOS page; any other value takes the default.
TableCodePage CodePageOfLanguageDriver(unsigned char driver) {
  switch (driver) {
    case 0x01:
    case 0x09:
    case 0x0B:
    case 0x0D:
    case 0x0F:
    case 0x11:
    case 0x15:
    case 0x18:
    case 0x19:
    case 0x1B:
      return TableCodePage::Dos437;
    case 0x02:
    case 0x0A:
    case 0x0E:
    case 0x10:
    case 0x12:
    case 0x14:
    case 0x16:
    case 0x1A:
    case 0x1D:
    case 0x25:
    case 0x37:
      return TableCodePage::Dos850;
    default:  // 0x03, 0x57-0x59 (Windows ANSI), none, or a page we do not convert
      return TableCodePage::Windows1252;
  }
}

// `text` is taken by value and rewritten in place, so the length never changes and ASCII bytes
// stay as they are. A high byte c reads high[c - 0x80]; e.g. 0x85 reads entry 5, whose code point
// is then mapped back to a Windows-1252 byte.
std::string TableTextToCp1252(std::string text, TableCodePage page) {
  if (page == TableCodePage::Windows1252) return text;
  const char32_t* high = page == TableCodePage::Dos437 ? kDos437 : kDos850;
  for (char& ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) continue;
    const unsigned char mapped = UnicodeToCp1252(high[c - 0x80]);
    ch = mapped ? static_cast<char>(mapped) : '?';
  }
  return text;
}

}  // namespace tz
