// "Miércoles"_cp1252: a Windows-1252 literal written as UTF-8 source text.
//
// The core keeps its text in Windows-1252, the work tables' code page, while
// the sources are UTF-8 and compilers read plain literals as UTF-8. The suffix
// converts the literal at compile time into a static, null-terminated
// Windows-1252 array, so it stands wherever a literal does (const char*,
// std::string, std::string_view) in every translation unit, the desktop
// programs' included. A character Windows-1252 lacks fails the build.
#pragma once

#include <cstddef>

#include "text/CodePage.h"

// MSVC needs /utf-8 for this; GCC and clang read and keep UTF-8 by default.
static_assert(sizeof("\u00e9") == 3, "plain literals must be UTF-8 (MSVC: /utf-8)");

namespace tz::cp1252_literal {

// The literal as the compiler hands it over: UTF-8 bytes and the final null.
template <std::size_t N>
struct Utf8Text {
  char bytes[N]{};
  consteval Utf8Text(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

template <std::size_t N>
struct Cp1252Text {
  char bytes[N]{};
};

// Code point of the UTF-8 sequence at `i`; advances `i`. Throwing here makes
// the compiler reject the literal.
template <std::size_t N>
consteval char32_t NextCodePoint(const Utf8Text<N>& text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text.bytes[at]); };
  const unsigned char lead = byte(i);
  int extra = 0;
  char32_t cp = lead;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0x80) {
    throw "the literal is not UTF-8 text of Windows-1252 characters";
  }
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= N - 1 || (byte(i + k) & 0xC0) != 0x80) throw "the literal is not valid UTF-8";
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  if (cp != 0 && UnicodeToCp1252(cp) == 0)
    throw "a character of the literal has no Windows-1252 byte";
  return cp;
}

template <std::size_t N>
consteval std::size_t CharacterCount(const Utf8Text<N>& text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < N - 1; ++count) NextCodePoint(text, i);
  return count;
}

template <Utf8Text Text>
consteval auto Convert() {
  Cp1252Text<CharacterCount(Text) + 1> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i < sizeof(Text.bytes) - 1;)
    out.bytes[o++] = static_cast<char>(UnicodeToCp1252(NextCodePoint(Text, i)));
  return out;
}

template <Utf8Text Text>
inline constexpr auto kConverted = Convert<Text>();

}  // namespace tz::cp1252_literal

// Global, so that every namespace of the core, the tools and the tests sees it.
template <tz::cp1252_literal::Utf8Text Text>
constexpr const auto& operator""_cp1252() {
  return tz::cp1252_literal::kConverted<Text>.bytes;
}
