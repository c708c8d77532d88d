// WinText: the boundary between the core's Windows-1252 text and the UTF-16
// of the Windows API, and the program's fixed names.
#pragma once

#include <string>

namespace win {

// Caption of every plain message and error box.
inline constexpr const wchar_t* kAppTitle = L"DozadEravevUvadu";
inline constexpr const wchar_t* kHelpFileName = L"ITACA.chm";

// Core text to UTF-16, byte by byte ("\r\n" stays as Windows wants it).
std::wstring FromCore(const std::string& cp1252);
// UTF-16 to core text; characters Windows-1252 lacks become '?'.
std::string ToCore(const std::wstring& text);

}  // namespace win
