// Reading a dBase table from arbitrary bytes: header, field descriptors, every
// field type, deleted rows and Locate. A bad table must give tz::Error, never
// a crash; a table that opens must read back consistently.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"

namespace {

using tz::fuzz::Require;

// Every row, every field through every getter; conversions may refuse a value.
long ReadEverything(tz::DbfTable& table, const std::vector<std::string>& fields) {
  long rows = 0;
  long lastRecNo = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    ++rows;
    Require(table.RecNo() > lastRecNo, "record numbers must grow along the cursor");
    lastRecNo = table.RecNo();
    for (const std::string& field : fields) {
      std::string text = table.GetText(field);
      Require(text.empty() || text.back() != ' ', "GetText keeps trailing blanks", text);
      try {
        (void)table.GetInt(field);
      } catch (const tz::Error&) {
      }
      try {
        (void)table.GetFloat(field);
      } catch (const tz::Error&) {
      }
      try {
        (void)table.GetBool(field);
      } catch (const tz::Error&) {
      }
    }
  }
  return rows;
}

// Each visited row's own values must be found, at that row or an earlier one
// that holds the same values.
void CheckLocate(tz::DbfTable& table, const std::vector<std::string>& fields) {
  if (fields.empty()) return;
  std::string names = fields[0];
  if (fields.size() > 1) names += ";" + fields.back();
  long visited = 0;
  for (table.First(); !table.Eof() && visited < 64; table.Next(), ++visited) {
    const long recNo = table.RecNo();
    std::vector<std::string> values{table.GetText(fields[0])};
    if (fields.size() > 1) values.push_back(table.GetText(fields.back()));
    Require(table.Locate(names, values), "Locate misses a row's own values", names);
    Require(table.RecNo() <= recNo, "Locate passes over the first match", names);
    Require(table.GetText(fields[0]) == values[0], "Locate lands on another value", names);
    // Put the cursor back where the walk was.
    for (table.First(); !table.Eof() && table.RecNo() != recNo; table.Next()) {
    }
  }
  // No field is this wide (a record is at most 65 535 bytes).
  const std::vector<std::string> absent(fields.size() > 1 ? 2 : 1, std::string(70000, 'x'));
  Require(!table.Locate(names, absent), "Locate finds a value no row holds", names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tz::DbfTable table;
  try {
    table.OpenBytes(std::string(reinterpret_cast<const char*>(data), size), "FUZZ.DBF");
  } catch (const tz::Error&) {
    return 0;
  }
  const std::vector<std::string> fields = table.FieldNames();
  for (const std::string& field : fields)
    Require(table.HasField(field), "a listed field is unknown", field);
  try {
    const long rows = ReadEverything(table, fields);
    Require(rows == table.RowCount(), "the cursor and RowCount disagree");
    CheckLocate(table, fields);
  } catch (const tz::Error&) {
    // A value the engine refuses to read is reported, not a fault.
  }
  bool refused = false;
  try {
    table.Append();
  } catch (const tz::Error&) {
    refused = true;
  }
  Require(refused, "a table opened from bytes accepts a new row");
  table.Close();
  return 0;
}
