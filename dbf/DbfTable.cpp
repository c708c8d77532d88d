// The dBase table engine. docs/dbf-format.md describes the files it reads and
// writes; dbf/DbfFormat.h names their offsets and marks.
//
// An open table is five parts, each in charge of one thing:
//   TableFile       the file, its lock, and when changes reach it;
//   RowStore        the records in memory and the layout that reads them;
//   Cursor          the current row and the row being edited or appended;
//   LocateIndexes   the indexes behind Locate;
//   FieldNameCache  where the callers' field names were last found.
// The table itself holds only what ties them together: whether it is open,
// and the keeper that takes it on Close.
#include "dbf/DbfTable.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "dbf/DbfFieldNames.h"
#include "dbf/DbfFormat.h"
#include "dbf/DbfLayout.h"
#include "dbf/DbfLocateIndexes.h"
#include "dbf/DbfRecordBlock.h"
#include "dbf/DbfRowStore.h"
#include "dbf/DbfTableFile.h"
#include "dbf/DbfValue.h"
#include "os/FileLock.h"
#include "os/PathText.h"
#include "os/SystemError.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"

namespace tz {
namespace {

// The row the caller stands on, and the row being appended or edited.
struct Cursor {
  enum class State { Browse, Append, Edit };

  // Browse: `current` is the row read. Append: `buffer` is a new row, to be
  // added at the end on Post. Edit: `buffer` is a copy of `current`, to
  // replace it on Post.
  State state = State::Browse;

  // The current row, or -1 when there is none (an empty table, or every row
  // deleted). Invariant: a live row of the store, or -1.
  long current = -1;

  // After Next from the last row; `current` then stays the last row read.
  bool eof = true;

  // The record being appended or edited. Invariant: Length() bytes while not
  // browsing; emptied (its allocation kept for the next row) on Post.
  std::string buffer;

  void Clear() {
    state = State::Browse;
    current = -1;
    eof = true;
    buffer.clear();
  }
};

}  // namespace

struct DbfTable::Impl {
  // Open and loaded. Invariant: when false, every part is cleared (file keeps
  // only its path and name, for messages about the closed table).
  bool open = false;

  // Takes the table on Close instead of finishing it; cleared before it is called.
  Keeper keeper;

  // Where the rows come from and go to; the only part that touches the disk.
  dbf::TableFile file;
  // The rows themselves. Invariant: the file's records as of the last write,
  // plus at close what is still to be written.
  dbf::RowStore rows;
  // Where the caller stands. Invariant: refers to rows of `rows` only.
  Cursor cursor;
  // Built from `rows` on demand. Invariant: cleared whenever rows are
  // renumbered or replaced, kept current on every append and edit.
  dbf::LocateIndexes indexes;
  // Invariant: cleared whenever `rows` gets another layout.
  dbf::FieldNameCache names;

  const std::string& Name() const { return file.name; }

  void CheckOpen() const {
    if (!open)
      throw Error("La tabla " + (Name().empty() ? std::string() : Name() + " ") +
                  "no está abierta."_cp1252);
  }

  dbf::FieldRef Ref(std::size_t column) const { return rows.Ref(column, Name()); }

  std::size_t ColumnOf(std::string_view name) const {
    return names.ColumnOf(name, rows.layout.columns, Name());
  }

  const char* CurrentBytes() const {
    if (cursor.state != Cursor::State::Browse) return cursor.buffer.data();
    return cursor.current >= 0 ? rows.Row(cursor.current) : rows.blank.data();
  }

  char* EditBytes(std::string_view field) {
    if (cursor.state == Cursor::State::Browse)
      throw Error("No se puede cambiar el campo " + std::string(field) + " de la tabla " + Name() +
                  ": la fila no está en edición."_cp1252);
    return cursor.buffer.data();
  }

  void CheckWritable() const { file.CheckWritable(rows.writable); }

  std::size_t RecordOffset(long r) const {
    return rows.layout.headerLength + static_cast<std::size_t>(r) * rows.Length();
  }

  // Rows that another open of this file appended since we read it. An open
  // that was exclusive from the start has none to pick up.
  void PickUpAppendedRows(bool evenIfExclusive = false) {
    const FileLock& lock = file.lock;
    if (file.inMemory || !lock.Held() || (lock.Exclusive() && !evenIfExclusive)) return;
    long onDisk = 0;
    if (!file.ReadCount(onDisk) || onDisk <= rows.count) return;
    std::string added(static_cast<std::size_t>(onDisk - rows.count) * rows.Length(), '\0');
    std::size_t n = 0;
    if (lock.File().ReadAt(RecordOffset(rows.count), added.data(), added.size(), n) || n == 0)
      return;
    const long whole = static_cast<long>(n / rows.Length());
    for (long i = 0; i < whole; ++i) {
      const long r = rows.count;
      rows.Append(added.data() + static_cast<std::size_t>(i) * rows.Length());
      if (rows.Deleted(r)) continue;
      ++rows.live;
      indexes.Add(r, rows, Name());
    }
  }

  void Post() {
    if (cursor.state == Cursor::State::Browse) return;
    const Cursor::State was = cursor.state;
    const std::string& row = cursor.buffer;
    cursor.state = Cursor::State::Browse;
    if (was == Cursor::State::Append) {
      PickUpAppendedRows();
      const long r = rows.count;
      if (!file.atClose) {
        std::string bytes = row;
        bytes += dbf::kEndOfFile;
        file.WriteAt(RecordOffset(r), bytes.data(), bytes.size());
        file.WriteCount(r + 1);
      }
      file.StampDate();
      rows.Append(row.data());
      ++rows.live;
      indexes.Add(r, rows, Name());
      cursor.current = r;
      cursor.eof = false;
    } else {
      const long r = cursor.current;
      file.WriteAt(RecordOffset(r), row.data(), row.size());
      file.StampDate();
      indexes.ChangingRemove(r, row.data(), rows, Name());
      std::memcpy(rows.Row(r), row.data(), row.size());
      indexes.ChangedAdd(r, rows, Name());
    }
    cursor.buffer.clear();
  }

  void Load(std::string bytes) {
    rows.Load(bytes, Name());
    file.header.assign(bytes, 0, rows.layout.headerLength);
    file.dateStamped = file.dirty = file.shrunk = false;
    cursor.Clear();
    cursor.current = rows.NextLive(-1);
    cursor.eof = cursor.current < 0;
    indexes.Clear();
    names.Clear();
  }

  void Reset() {
    open = false;
    keeper = nullptr;
    file.Clear();
    rows.Clear();
    cursor.Clear();
    indexes.Clear();
    names.Clear();
  }
};

DbfTable::DbfTable() : impl_(std::make_unique<Impl>()) {}

DbfTable::~DbfTable() {
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; callers that care close explicitly.
  }
}

DbfTable::DbfTable(DbfTable&& other) noexcept
    : impl_(std::exchange(other.impl_, std::make_unique<Impl>())) {}

DbfTable& DbfTable::operator=(DbfTable&& other) noexcept {
  if (this != &other) {
    try {
      Close();
    } catch (...) {
    }
    std::swap(impl_, other.impl_);
  }
  return *this;
}

void DbfTable::Create(const std::filesystem::path& file, const std::vector<FieldDef>& fields) {
  const std::string table = PathText(file);
  const std::string bytes = dbf::BuildLevel7File(fields, table);
  os::File out;
  std::error_code error = os::File::CreateNew(file, out);
  if (error) {
    if (os::PortableErrno(error) == EEXIST)
      throw Error("No se puede crear la tabla " + table + ": ya existe.");
    throw Error("No se puede crear la tabla " + table + ": " + SystemErrorText(error) + ".");
  }
  error = out.WriteAt(0, bytes.data(), bytes.size());
  out.Close();
  if (error) {
    os::RemoveFile(file);
    throw Error("No se puede crear la tabla " + table + ": " + SystemErrorText(error) + ".");
  }
}

void DbfTable::Open(const std::filesystem::path& file, OpenMode mode, Writes writes) {
  Close();
  Impl& t = *impl_;
  FileLock lock = FileLock::Acquire(file, mode == OpenMode::Exclusive || writes == Writes::AtClose);
  t.file.path = file;
  t.file.name = PathText(file);
  t.file.lock = std::move(lock);
  try {
    t.Load(t.file.ReadAll());
  } catch (...) {
    t.Reset();
    throw;
  }
  t.file.atClose = writes == Writes::AtClose;
  t.open = true;
}

void DbfTable::OpenBytes(std::string bytes, const std::string& name) {
  Close();
  Impl& t = *impl_;
  t.file.path = name;
  t.file.name = name;
  try {
    t.Load(std::move(bytes));
  } catch (...) {
    t.Reset();
    throw;
  }
  t.file.inMemory = true;
  t.open = true;
}

void DbfTable::KeepOnClose(Keeper keeper) { impl_->keeper = std::move(keeper); }

void DbfTable::Abandon() {
  impl_->keeper = nullptr;
  impl_->Reset();
}

void DbfTable::Close() {
  Impl& t = *impl_;
  if (!t.open) return;
  if (t.keeper) {
    t.Post();
    const Keeper keeper = std::move(t.keeper);
    t.keeper = nullptr;
    keeper(std::move(*this));  // leaves this object closed
    return;
  }
  try {
    t.Post();
    t.file.WriteWhole(t.rows);
  } catch (...) {
    const bool removeFile = t.file.atClose || t.file.dirty;  // written at close, and not all of it
    const std::filesystem::path file = t.file.path;
    t.Reset();
    if (removeFile) os::RemoveFile(file);
    throw;
  }
  t.Reset();
}

bool DbfTable::IsOpen() const { return impl_->open; }

const std::filesystem::path& DbfTable::FilePath() const { return impl_->file.path; }

void DbfTable::First() {
  Impl& t = *impl_;
  t.CheckOpen();
  t.Post();
  t.PickUpAppendedRows();
  t.cursor.current = t.rows.NextLive(-1);
  t.cursor.eof = t.cursor.current < 0;
}

void DbfTable::Next() {
  Impl& t = *impl_;
  t.CheckOpen();
  t.Post();
  const long next = t.cursor.current < 0 ? -1 : t.rows.NextLive(t.cursor.current);
  if (next < 0) {
    t.cursor.eof = true;
    return;
  }
  t.cursor.current = next;
  t.cursor.eof = false;
}

bool DbfTable::Eof() const {
  const Impl& t = *impl_;
  if (t.cursor.state == Cursor::State::Append) return false;
  return t.cursor.eof || t.cursor.current < 0;
}

long DbfTable::RecNo() const {
  const Impl& t = *impl_;
  if (t.cursor.state == Cursor::State::Append) return t.rows.count + 1;
  return t.cursor.current + 1;
}

long DbfTable::RowCount() const { return impl_->rows.live; }

void DbfTable::Append() {
  Impl& t = *impl_;
  t.CheckOpen();
  t.Post();
  t.CheckWritable();
  t.cursor.buffer = t.rows.blank;
  t.cursor.state = Cursor::State::Append;
}

void DbfTable::ReserveRows(long rows) {
  Impl& t = *impl_;
  t.CheckOpen();
  if (rows > 0)
    t.rows.records.Reserve(t.rows.records.size() +
                           static_cast<std::size_t>(rows) * t.rows.Length());
}

void DbfTable::Edit() {
  Impl& t = *impl_;
  t.CheckOpen();
  if (t.cursor.state != Cursor::State::Browse) return;
  if (t.cursor.current < 0) {
    Append();  // editing an empty table starts a new row, as BDE does
    return;
  }
  t.CheckWritable();
  t.cursor.buffer.assign(t.rows.Row(t.cursor.current), t.rows.Length());
  t.cursor.state = Cursor::State::Edit;
}

void DbfTable::Post() {
  Impl& t = *impl_;
  t.CheckOpen();
  t.Post();
}

void DbfTable::Delete() {
  Impl& t = *impl_;
  t.CheckOpen();
  Cursor& c = t.cursor;
  if (c.state == Cursor::State::Append) {  // deleting a row never posted drops it
    c.state = Cursor::State::Browse;
    c.buffer.clear();
    return;
  }
  c.state = Cursor::State::Browse;
  c.buffer.clear();
  if (c.current < 0)
    throw Error("No se puede borrar en la tabla " + t.Name() + ": no hay ninguna fila actual.");
  t.CheckWritable();
  const long r = c.current;
  const char flag = dbf::kDeletedFlag;
  t.file.WriteAt(t.RecordOffset(r), &flag, 1);
  t.file.StampDate();
  t.rows.Row(r)[0] = flag;  // the indexes forget the row when a Locate meets it
  --t.rows.live;
  long next = t.rows.NextLive(r);
  if (next < 0) next = t.rows.PrevLive(r);
  c.current = next;
  c.eof = next < 0;
}

void DbfTable::Pack() {
  Impl& t = *impl_;
  if (!t.open) throw Error("La tabla no está abierta."_cp1252);
  t.Post();
  t.CheckWritable();
  dbf::TableFile& file = t.file;
  dbf::RowStore& rows = t.rows;
  const bool wasExclusive = file.lock.Exclusive();
  if (!file.lock.Upgrade()) throw Error(HeldByAnotherProgramMessage(file.path));
  try {
    t.PickUpAppendedRows(/*evenIfExclusive=*/true);
    if (file.atClose) {
      // Nothing is written before Close, so nothing can fail half-way: the
      // rows kept move down in place and the table is never held twice.
      rows.CompactInPlace();
      file.StampDate();
      file.shrunk = true;
    } else {
      // The file is written first; the rows in memory change only when it was.
      dbf::RecordBlock kept;
      kept.Reserve(static_cast<std::size_t>(rows.live) * rows.Length());
      for (long r = 0; r < rows.count; ++r)
        if (!rows.Deleted(r)) kept.Append(rows.Row(r), rows.Length());
      const long keptCount = static_cast<long>(kept.size() / rows.Length());
      std::string tail(kept.data(), kept.size());
      tail += dbf::kEndOfFile;
      file.WriteAt(rows.layout.headerLength, tail.data(), tail.size());
      file.WriteCount(keptCount);
      file.StampDate();
      if (const std::error_code error =
              file.lock.File().Truncate(rows.layout.headerLength + tail.size()))
        throw Error("No se puede acortar la tabla " + t.Name() + ": " + SystemErrorText(error) +
                    ".");
      rows.records = std::move(kept);
      rows.count = rows.live = keptCount;
    }
    t.indexes.Clear();
    t.cursor.current = rows.count > 0 ? 0 : -1;
    t.cursor.eof = rows.count == 0;
  } catch (...) {
    if (!wasExclusive) file.lock.Downgrade();
    throw;
  }
  if (!wasExclusive) file.lock.Downgrade();
}

bool DbfTable::Locate(std::string_view fieldNames, const std::vector<std::string>& values) {
  std::vector<std::string_view> views(values.begin(), values.end());
  return LocateValues(fieldNames, views.data(), views.size());
}

bool DbfTable::Locate(std::string_view fieldNames, std::initializer_list<std::string_view> values) {
  return LocateValues(fieldNames, values.begin(), values.size());
}

bool DbfTable::LocateValues(std::string_view fieldNames, const std::string_view* values,
                            std::size_t valueCount) {
  Impl& t = *impl_;
  t.CheckOpen();
  t.Post();
  t.PickUpAppendedRows();
  const long found = t.indexes.Find(fieldNames, values, valueCount, t.rows, t.names, t.Name());
  if (found < 0) return false;
  t.cursor.current = found;
  t.cursor.eof = false;
  return true;
}

bool DbfTable::HasField(std::string_view name) const {
  for (const dbf::Column& column : impl_->rows.layout.columns)
    if (dbf::SameName(column.name, name)) return true;
  return false;
}

std::vector<std::string> DbfTable::FieldNames() const {
  std::vector<std::string> names;
  for (const dbf::Column& column : impl_->rows.layout.columns) names.push_back(column.name);
  return names;
}

std::string DbfTable::GetText(std::string_view field) const {
  const Impl& t = *impl_;
  t.CheckOpen();
  return dbf::ReadText(t.Ref(t.ColumnOf(field)), t.CurrentBytes());
}

long long DbfTable::GetInt(std::string_view field) const {
  const Impl& t = *impl_;
  t.CheckOpen();
  return dbf::ReadInt(t.Ref(t.ColumnOf(field)), t.CurrentBytes());
}

double DbfTable::GetFloat(std::string_view field) const {
  const Impl& t = *impl_;
  t.CheckOpen();
  return dbf::ReadFloat(t.Ref(t.ColumnOf(field)), t.CurrentBytes());
}

bool DbfTable::GetBool(std::string_view field) const {
  const Impl& t = *impl_;
  t.CheckOpen();
  return dbf::ReadBool(t.Ref(t.ColumnOf(field)), t.CurrentBytes());
}

void DbfTable::SetText(std::string_view field, std::string_view value) {
  Impl& t = *impl_;
  t.CheckOpen();
  const std::size_t column = t.ColumnOf(field);
  dbf::WriteText(t.Ref(column), t.EditBytes(field), value);
}

void DbfTable::SetInt(std::string_view field, long long value) {
  Impl& t = *impl_;
  t.CheckOpen();
  const std::size_t column = t.ColumnOf(field);
  dbf::WriteInt(t.Ref(column), t.EditBytes(field), value);
}

void DbfTable::SetFloat(std::string_view field, double value) {
  Impl& t = *impl_;
  t.CheckOpen();
  const std::size_t column = t.ColumnOf(field);
  dbf::WriteFloat(t.Ref(column), t.EditBytes(field), value);
}

void DbfTable::SetBool(std::string_view field, bool value) {
  Impl& t = *impl_;
  t.CheckOpen();
  const std::size_t column = t.ColumnOf(field);
  dbf::WriteBool(t.Ref(column), t.EditBytes(field), value);
}

}  // namespace tz
