// DbfLayout: the header of a dBase table file: which dialect wrote it, where
// the records start and how each field sits in a record.
//
// ParseLayout checks that the header is self-consistent and that every record
// it announces is present, so later reads never leave the bytes; it throws
// tz::Error naming the table otherwise. Field types are not judged here: a type
// that cannot be read is reported when that field is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/DbfFormat.h"
#include "dbf/FieldDef.h"

namespace tz::dbf {

// Decides how binary numbers are stored: level 7 big-endian with the sign bit
// inverted; FoxPro (and the other xBase dialects) little-endian. Only level 7
// is ever written.
enum class Dialect { Level7, DBase, FoxPro };

struct Column {
  std::string name;
  char type = 'C';
  std::size_t offset = 0;  // in the record, after the deletion flag
  std::size_t length = 0;
  int decimals = 0;
};

struct Layout {
  Dialect dialect = Dialect::Level7;
  std::size_t headerLength = 0;
  std::size_t recordLength = 0;
  std::size_t recordCount = 0;
  std::vector<Column> columns;
};

Layout ParseLayout(std::string_view file, const std::string& table);

// True for the tables the engine creates: level 7, and only the types of
// FieldType (C, I, F, L). Every other table is read, never written.
bool IsWritable(const Layout& layout);

// Header of a new empty level-7 table (terminator and end-of-file mark included).
// Throws tz::Error naming the table when a definition cannot be stored.
std::string BuildLevel7File(const std::vector<FieldDef>& fields, const std::string& table);

// Today's date as the three header bytes.
void StampToday(char* date3);

}  // namespace tz::dbf
