// DbfRowStore: an open table's records in memory, with the layout that says
// how to read them.
//
// The store knows nothing of files or cursors: the table loads it from the
// file's bytes, appends the rows it posts or picks up from disk, and marks or
// drops deleted rows. Rows are numbered from 0 in file order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dbf/DbfFormat.h"
#include "dbf/DbfLayout.h"
#include "dbf/DbfRecordBlock.h"
#include "dbf/DbfValue.h"
#include "text/CodePage.h"

namespace tz::dbf {

struct RowStore {
  // The header as parsed. Fixed from Load until Clear.
  Layout layout;

  // Whether the engine may write this layout: asked once at Load, because
  // rows are written by the thousand and each write would otherwise ask again.
  bool writable = false;

  // The code page of the text stored, from the language-driver byte: another
  // program's table may hold DOS text. What the engine writes is Windows-1252.
  TableCodePage codePage = TableCodePage::Windows1252;

  // The records in file order, each Length() bytes, deletion flag first.
  // Invariant: records.size() == count * Length().
  RecordBlock records;

  // One record as Append starts it: the live flag, then every field blank in
  // its own storage (spaces for text, zero bytes for binary numbers).
  // Invariant: blank.size() == Length() while loaded.
  std::string blank;

  // Records held, deleted ones included; the number the header will carry.
  long count = 0;

  // Records not marked deleted.
  // Invariant: live == the number of rows r < count with !Deleted(r).
  long live = 0;

  // Takes the records out of a whole file's bytes (header, records, end mark).
  // Throws tz::Error naming `table` when the header does not hold together.
  void Load(std::string_view file, const std::string& table);
  void Clear();

  // Appends a record already laid out (a posted row, or rows another open of
  // the file appended); the caller has counted it as live when it is.
  void Append(const char* record) {
    records.Append(record, Length());
    ++count;
  }

  // Drops the deleted rows, moving the kept ones down in place. Returns how
  // many are kept; count and live are then both that.
  long CompactInPlace();

  std::size_t Length() const { return layout.recordLength; }
  const char* Row(long r) const { return records.data() + static_cast<std::size_t>(r) * Length(); }
  char* Row(long r) { return records.data() + static_cast<std::size_t>(r) * Length(); }
  bool Deleted(long r) const { return Row(r)[0] == kDeletedFlag; }

  // The first live row after / before `from`, or -1. NextLive(-1) is the first.
  long NextLive(long from) const {
    for (long r = from + 1; r < count; ++r)
      if (!Deleted(r)) return r;
    return -1;
  }
  long PrevLive(long from) const {
    for (long r = from - 1; r >= 0; --r)
      if (!Deleted(r)) return r;
    return -1;
  }

  // One column as the value functions see it; `table` names it in their messages.
  FieldRef Ref(std::size_t column, const std::string& table) const {
    return {layout.columns[column], layout.dialect, table, codePage};
  }
};

}  // namespace tz::dbf
