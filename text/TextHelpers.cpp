/*
 * String helpers that work byte by byte on Windows-1252 text: trimming, slicing by 1-based
 * position, case mapping and integer parsing. All of them are stateless and return new strings,
 * except AllTrimView, which returns a view into its argument. Only StrToInt fails, throwing Error
 * with a Windows-1252 message.
 */
#include "text/TextHelpers.h"

#include <cstdlib>

#include "text/Cp1252Literal.h"
#include "text/Error.h"

namespace tz {

std::string LTrim(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return std::string(text.substr(start));
}

std::string RTrim(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

// The view points into `text` and is valid only while that storage lives. Only ' ' is trimmed,
// unlike TrimControls. An all-space text gives an empty view, because start stops at end.
std::string_view AllTrimView(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  std::size_t start = 0;
  while (start < end && text[start] == ' ') ++start;
  return text.substr(start, end - start);
}

std::string AllTrim(std::string_view text) { return std::string(AllTrimView(text)); }

// A count of zero or less gives an empty string, and a count past the length gives the whole text.
std::string LeftChars(std::string_view text, int n) {
  if (n <= 0) return {};
  if (static_cast<std::size_t>(n) >= text.size()) return std::string(text);
  return std::string(text.substr(0, n));
}

std::string RightChars(std::string_view text, int n) {
  if (n <= 0) return {};
  if (static_cast<std::size_t>(n) >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - n));
}

// Takes the character after each space, skipping it when any of the four characters after the
// space is also a space. Near the end, the next character is always taken. The first word has no
// space before it, so it contributes nothing. Example: "de la Casa" (length 10): the space at i=2
// has "la C" after it, so it is skipped; at i=5, p+4=10 is not below 10, so 'C' is taken, giving
// "C".
std::string WordInitials(std::string_view text) {
  const std::size_t length = text.size();
  std::string initials;
  // i is a 0-based index; the rules are written for 1-based positions p = i + 1.
  for (std::size_t i = 0; i + 1 < length; ++i) {
    if (text[i] != ' ') continue;
    const std::size_t p = i + 1;
    if (p + 4 < length) {
      if (text.substr(i + 1, 4).find(' ') == std::string_view::npos) initials += text[i + 1];
    } else {
      initials += text[i + 1];
    }
  }
  return initials;
}

// position is 1-based and raised to 1 when smaller; substr cuts count at the end. Example:
// ("Madrid", 0, 3) gives "Mad", and position 7 gives "".
std::string SubText(std::string_view text, int position, int count) {
  if (position < 1) position = 1;
  if (count <= 0 || static_cast<std::size_t>(position) > text.size()) return {};
  return std::string(text.substr(position - 1, count));
}

std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

std::string LowerAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// Lowers ASCII and the Windows-1252 accented capitals by their fixed offsets, e.g. 0xC9 + 32 =
// 0xE9. 0xD7 is excluded so that it does not shift to 0xF7.
std::string FoldCase(std::string_view text) {
  std::string result(text);
  for (char& ch : result) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') {
      ch = static_cast<char>(c + 32);
    } else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {  // À..Þ except ×
      ch = static_cast<char>(c + 32);
    } else if (c == 0x8A || c == 0x8C || c == 0x8E) {  // Š Œ Ž
      ch = static_cast<char>(c + 16);
    } else if (c == 0x9F) {  // Ÿ
      ch = static_cast<char>(0xFF);
    }
  }
  return result;
}

// Strips every byte at or below 32, which covers NUL, tab, CR and LF as well as spaces.
std::string TrimControls(std::string_view text) {
  std::size_t start = 0, end = text.size();
  while (start < end && static_cast<unsigned char>(text[start]) <= 32) ++start;
  while (end > start && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(start, end - start));
}

std::string IntToStr(long long value) { return std::to_string(value); }

// Accepts leading spaces, an optional sign, and '$' for hex digits. Anything else, including
// trailing spaces or a bare sign, throws.
long long StrToInt(std::string_view text) {
  const auto fail = [&]() -> Error {
    return Error("'" + std::string(text) + "' no es un valor entero válido"_cp1252);
  };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= text.size()) throw fail();
  unsigned long long value = 0;
  const unsigned long long limit = base == 16 ? 0xFFFFFFFFFFFFFFFFull : 9223372036854775808ull;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      throw fail();
    // This checks that value*base+digit would not exceed limit. Example: with value
    // 922337203685477580, digit 8 passes ((limit-8)/10 equals value) and reaches 2^63, while digit
    // 9 fails.
    if (value > (limit - digit) / base) throw fail();
    value = value * base + digit;
  }
  // Decimal allows 2^63 only with a minus sign, so "9223372036854775808" throws but
  // "-9223372036854775808" is accepted.
  if (base == 10 && !negative && value > 9223372036854775807ull) throw fail();
  // The negation is unsigned and the conversion wraps modulo 2^64, so 2^63 negated gives the
  // smallest long long, and "$FFFFFFFFFFFFFFFF" gives -1.
  return negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
}

}  // namespace tz
