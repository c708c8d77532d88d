// ReplaceFile: writes a file so that readers see either the old or the new
// content, never a part of it.
//
// The bytes go to a temporary file in the target's folder, are flushed to disk
// and then renamed over the target. On any failure the temporary file is
// removed, the target is left as it was and tz::Error names the file.
#pragma once

#include <filesystem>
#include <string_view>

namespace tz {

void ReplaceFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace tz
