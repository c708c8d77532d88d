// PathText: file-system paths at the text boundary. A path is UTF-16 on
// Windows and bytes elsewhere; messages and command lines are text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tz {

// A path as Windows-1252 text, for messages.
std::string PathText(const std::filesystem::path& path);
// A path from UTF-8 text (a command line, a test), whatever the system's code page.
std::filesystem::path PathFromUtf8(std::string_view utf8);

}  // namespace tz
