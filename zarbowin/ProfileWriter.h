// ProfileWriter: writes one integer key of an INI file, the way ZarboWin's
// settings file Zarbowin.ini expects it.
//
// The file is created when missing, the section appended when missing, and
// otherwise only the value of the key changes: every other byte (sections,
// keys, comments, blank lines, CRLF or LF line ends) stays as it was. Section
// and key names match with ASCII letter case ignored; the first match wins.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tz {

// The new text of an INI file whose current text is `content` (empty for a
// missing file) once `key` of `section` holds `value`. New lines use the
// file's line end, CRLF for a file that has none.
std::string WithProfileValue(std::string_view content, std::string_view section,
                             std::string_view key, std::string_view value);

// Writes `value` as decimal text under [section] key=; a file that already
// holds it is not touched. When the file cannot be read or written (held by
// another program, read-only, its folder closed to writing) it stays as it was
// and tz::Error says "<failure>: <reason>.", `failure` being
// "No se puede guardar <file>" unless given.
void WriteProfileInt(const std::filesystem::path& file, std::string_view section,
                     std::string_view key, long long value, const std::string& failure = {});

}  // namespace tz
