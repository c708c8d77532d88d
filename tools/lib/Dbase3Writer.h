// Dbase3Writer: writes a small dBase III table (character and numeric fields
// only), the form in which the timetabling program leaves its solution. The
// product's engine writes level 7 only, so this stays a development tool.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tz::tools {

struct Dbase3Field {
  std::string name;  // at most 10 characters
  char type = 'C';   // 'C' character, 'N' numeric (integers)
  int width = 10;
};

// Values are Windows-1252 text, one per field: character values are cut to
// the width, numeric values must be integers that fit it. The file is written
// beside its target and then renamed over it. Throws tz::Error naming the file
// (and the field) on a bad definition, a value that does not fit, or a failed write.
void WriteDbase3(const std::filesystem::path& file, const std::vector<Dbase3Field>& fields,
                 const std::vector<std::vector<std::string>>& rows);

}  // namespace tz::tools
