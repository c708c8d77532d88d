// Row helpers both jobs share over their work tables.
#pragma once

#include <functional>
#include <string>

#include "dbf/DbfTable.h"

namespace tz {

// `field` of the first row whose `keyField` is `key`; empty when there is none.
inline std::string LookUp(DbfTable& table, const char* keyField, const std::string& key,
                          const char* field) {
  return table.Locate(keyField, {key}) ? table.GetText(field) : std::string();
}

// Marks deleted every row for which `doomed` holds, in one walk from the first row.
inline void DeleteWhere(DbfTable& table, const std::function<bool(const DbfTable&)>& doomed) {
  table.First();
  while (!table.Eof()) {
    if (!doomed(table)) {
      table.Next();
      continue;
    }
    const long deleted = table.RecNo();
    table.Delete();
    if (!table.Eof() && table.RecNo() < deleted) table.Next();  // the last row went
  }
}

}  // namespace tz
