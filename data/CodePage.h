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

// Unicode code point of a Windows-1252 byte, and back (0 when it has none).
char32_t Cp1252ToUnicode(unsigned char byte);
unsigned char UnicodeToCp1252(char32_t codePoint);

// UTF-8 primitives shared by the converters.
void AppendUtf8(std::string& out, char32_t codePoint);
// Length of the valid UTF-8 sequence at `i` with its code point, or 0 when the
// bytes there are not one (overlong forms and surrogates included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint);

// A path as Windows-1252 text, for messages.
std::string PathText(const std::filesystem::path& path);
// A path from UTF-8 text (a command line, a test), whatever the system's code page.
std::filesystem::path PathFromUtf8(std::string_view utf8);

}  // namespace tz
