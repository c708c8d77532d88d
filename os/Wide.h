// UTF-8 and the UTF-16 of the Windows API, for the Windows platform files only.
#pragma once

#include <string>
#include <string_view>

namespace tz::os {

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

}  // namespace tz::os
