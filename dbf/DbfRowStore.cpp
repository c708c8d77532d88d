/*
 * Holds a table's records in memory. Load copies the records out of a whole file image and derives
 * the blank record and the live count. CompactInPlace squeezes out deleted rows.
 */
#include "dbf/DbfRowStore.h"

#include <cstring>

namespace tz::dbf {

void RowStore::Load(std::string_view file, const std::string& table) {
  layout = ParseLayout(file, table);
  writable = IsWritable(layout);
  codePage = CodePageOfLanguageDriver(static_cast<unsigned char>(file[kLanguageDriverOffset]));
  count = static_cast<long>(layout.recordCount);
  records.Release();
  records.Append(file.data() + layout.headerLength, static_cast<std::size_t>(count) * Length());
  blank.assign(Length(), kLiveFlag);
  // Each field's blank is written into a record that starts with the live flag.
  for (std::size_t i = 0; i < layout.columns.size(); ++i) WriteBlank(Ref(i, table), blank.data());
  live = 0;
  for (long r = 0; r < count; ++r)
    if (!Deleted(r)) ++live;
}

void RowStore::Clear() {
  records.Release();
  blank.clear();
  count = live = 0;
}

long RowStore::CompactInPlace() {
  std::size_t to = 0;
  for (long r = 0; r < count; ++r) {
    if (Deleted(r)) continue;
    // Rows before the first deleted one are already in place and are not moved.
    if (Row(r) != records.data() + to) std::memmove(records.data() + to, Row(r), Length());
    to += Length();
  }
  records.Truncate(to);
  // The kept count comes from the bytes kept, and all of those rows are live.
  count = live = static_cast<long>(to / Length());
  return count;
}

}  // namespace tz::dbf
