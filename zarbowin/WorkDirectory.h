// WorkDirectory: where ZarboWin's work tables live, and file names in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tz {

// "C:\ZTEMP" on Windows. Elsewhere the folder Wine gives C:\ZTEMP:
// $WINEPREFIX/drive_c/ZTEMP (WINEPREFIX defaults to ~/.wine), each part matched
// case-insensitively against the folders that exist.
std::filesystem::path WorkDirectory();

// The file `name` in `dir`, matched case-insensitively where the file system is
// case-sensitive ("SOLUC.DBF" finds "soluc.dbf"). When no variant exists, dir/name.
std::filesystem::path FindFileNoCase(const std::filesystem::path& dir, const std::string& name);

// Whether `file` names an existing regular file (the empty path never does).
bool FileExists(const std::filesystem::path& file);

// Every file in `dir` whose name equals `name` when letter case is ignored.
std::vector<std::filesystem::path> CaseVariants(const std::filesystem::path& dir,
                                                const std::string& name);

// Deletes TABLE.DBF and TABLE.MDX in every letter case; throws tz::Error when one stays.
void DeleteTableFiles(const std::filesystem::path& dir, const std::string& tableName);

}  // namespace tz
