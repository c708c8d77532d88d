// The dBase table engine.
//
// File layout written (dBase level 7; all header numbers little-endian):
//   0      version 0x04 (level 7, no memo file)
//   1-3    date of the last change: year - 1900, month, day
//   4-7    number of records, deleted ones included
//   8-9    header length = 68 + 48 * fields + 1 (no field-properties block follows)
//   10-11  record length = 1 (deletion flag) + sum of field lengths
//   12-27  zero (transaction, encryption, multi-user bytes)
//   28     production .MDX flag: 0, we never create an index
//   29     language driver id 0x58, Windows-1252 Western Europe ...
//   32-63  ... named "DBWINWE0", zero padded
//   64-67  zero
//   68     one 48-byte descriptor per field:
//            0-31 name, zero padded (up to 31 characters); 32 type; 33 length;
//            34 decimals; 37 .MDX flag (0); 40-43 next autoincrement value
//   then   0x0D, the records, and 0x1A at the end of the file.
// A record is ' ' (or '*' when deleted) followed by the fields in order:
//   C  Windows-1252 text, blank padded, cut to the width;
//   I  4 bytes big-endian with the sign bit inverted (1 = 0x80000001); all zero = blank,
//      so -2147483648 cannot be stored;
//   F  width 20, 4 decimals, right-justified text ("              3.5000"); blank = spaces;
//   L  'T' / 'F', ' ' when never written.
// Also read: '+' autoincrement (as I), O (8-byte double, big-endian, sign bit
// inverted for positives, every bit inverted for negatives; all zero = blank),
// N and D (text).
// Other dialects: dBase III / IV / 5 (version & 7 == 3, e.g. 0x03, 0x83, 0x8B)
// and Visual FoxPro (0x30-0x32, a 263-byte backlink after the terminator that
// the header length counts): 32-byte header, 32-byte descriptors (11-byte
// name, type at 11, length 16, decimals 17), and FoxPro's I (4-byte
// little-endian signed), B (8-byte little-endian double) and Y (currency).
// Level 7 '@' timestamps, memo and binary fields are not read: using such a
// field throws; the rest of the table stays usable.
// Only tables of the kind Create makes (level 7 with C, I, F and L fields) are
// written; any other table opens read-only, whatever the lock mode.
//
// The records live in memory. Written through, every change goes to disk at
// once (record, then count), so another reader sees it; before each First,
// Locate and append, rows appended by another open of the same file are picked
// up. Written at close, the file is header, records and end mark in one pass.
#include "dbf/DbfTable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "dbf/DbfLayout.h"
#include "dbf/DbfLocateIndex.h"
#include "dbf/DbfRecordBlock.h"
#include "dbf/DbfValue.h"
#include "text/Error.h"
#include "os/FileLock.h"
#include "text/TextHelpers.h"
#include "os/PathText.h"
#include "os/SystemError.h"

namespace tz {
namespace {

constexpr std::size_t kLanguageDriverOffset = 29;  // inside every dialect's header

struct ComboIndex {
  std::vector<std::size_t> columns;
  dbf::LocateIndex index;
  bool changing = false;  // during Post: the edit moves the row to another key
};

// How Locate answers one field list: through an index on all its fields, or
// through one on some of them whose keys are nearly unique, the other fields
// then confirmed on the few rows it gives. `keyValues` lists, for each of the
// index's fields, where its value stands among the caller's values.
struct Lookup {
  std::vector<std::size_t> columns;  // the caller's fields, in the caller's order
  ComboIndex* combo = nullptr;
  std::vector<std::size_t> keyValues;
};

// Locate's field lists as the callers spell them.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};
using ComboByText = std::unordered_map<std::string, Lookup, TextHash, std::equal_to<>>;

// Callers name fields with the same few literals millions of times; a slot
// remembers where one text was last found, and the name is compared once more
// with the column's, so a text that moved or changed only costs a fresh search.
struct NameSlot {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t column = 0;
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // callers mostly spell names as the table does
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::uint32_t Le32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}

void PutLe32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i, v >>= 8) p[i] = static_cast<char>(v & 0xFF);
}

}  // namespace

struct DbfTable::Impl {
  enum class State { Browse, Append, Edit };

  std::filesystem::path file;
  std::string table;  // how messages name the table
  bool open = false;
  bool inMemory = false;  // OpenBytes: nothing is ever written
  bool atClose = false;   // Writes::AtClose: changes wait in memory for Close
  bool dirty = false;     // AtClose: something to write
  bool shrunk = false;    // AtClose: Pack dropped rows, the file must be cut
  Keeper keeper;          // takes the table on Close instead of finishing it
  std::string header;     // the file's header bytes, as read
  FileLock lock;
  dbf::Layout layout;
  bool layoutWritable = false;  // of the layout, asked once: rows are written by the thousand
  TableCodePage codePage = TableCodePage::Windows1252;  // of the text read
  dbf::RecordBlock records;
  std::string blank;
  long count = 0;  // physical records
  long live = 0;   // not deleted
  long current = -1;
  bool eof = true;
  State state = State::Browse;
  std::string buffer;
  bool dateStamped = false;
  std::map<std::string, ComboIndex> indexes;
  ComboByText combosByText;
  std::string scratchKey;   // reused so that index upkeep allocates no key per row
  std::string scratchText;  // a converted value of a candidate row, to confirm a Locate
  static constexpr std::size_t kNameProbes = 4;
  mutable std::array<NameSlot, 256> nameSlots{};

  // --- access ------------------------------------------------------------

  void CheckOpen() const {
    if (!open)
      throw Error("La tabla " + (table.empty() ? std::string() : table + " ") +
                  "no está abierta."_cp1252);
  }

  dbf::FieldRef Ref(std::size_t column) const {
    return {layout.columns[column], layout.dialect, table, codePage};
  }

  std::size_t ColumnOf(std::string_view name) const {
    // A text is looked for in a few slots from its home, so that the dozen
    // names one loop uses do not keep pushing each other out.
    const auto at = reinterpret_cast<std::uintptr_t>(name.data()) ^ name.size();
    const std::size_t home = static_cast<std::size_t>((at * 0x9E3779B97F4A7C15ull) >> 56);
    NameSlot* free = nullptr;
    for (std::size_t k = 0; k < kNameProbes; ++k) {
      NameSlot& slot = nameSlots[(home + k) % nameSlots.size()];
      if (slot.data == name.data() && slot.size == name.size() &&
          SameName(layout.columns[slot.column].name, name))
        return slot.column;
      if (!slot.data && !free) free = &slot;
    }
    for (std::size_t i = 0; i < layout.columns.size(); ++i)
      if (SameName(layout.columns[i].name, name)) {
        *(free ? free : &nameSlots[home]) = {name.data(), name.size(), i};
        return i;
      }
    throw Error("La tabla " + table + " no tiene el campo " + std::string(name) + ".");
  }

  std::size_t Length() const { return layout.recordLength; }
  const char* Row(long r) const { return records.data() + static_cast<std::size_t>(r) * Length(); }
  char* Row(long r) { return records.data() + static_cast<std::size_t>(r) * Length(); }
  bool Deleted(long r) const { return Row(r)[0] == dbf::kDeletedFlag; }

  const char* CurrentBytes() const {
    if (state != State::Browse) return buffer.data();
    return current >= 0 ? Row(current) : blank.data();
  }

  char* EditBytes(std::string_view field) {
    if (state == State::Browse)
      throw Error("No se puede cambiar el campo " + std::string(field) + " de la tabla " + table +
                  ": la fila no está en edición."_cp1252);
    return buffer.data();
  }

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

  // --- disk --------------------------------------------------------------

  void CheckWritable() const {
    if (inMemory || !lock.Writable())
      throw Error("No se puede escribir en la tabla " + table +
                  ": está abierta solo para lectura."_cp1252);
    if (!layoutWritable)
      throw Error("No se puede escribir en la tabla " + table +
                  ": la hizo otro programa en un formato que solo se lee.");
  }

  void WriteAt(std::size_t offset, const char* data, std::size_t size) const {
    if (atClose) return;
    if (const std::error_code error = lock.File().WriteAt(offset, data, size))
      throw Error("No se puede escribir en la tabla " + table + ": " + SystemErrorText(error) +
                  ".");
  }

  std::size_t RecordOffset(long r) const {
    return layout.headerLength + static_cast<std::size_t>(r) * Length();
  }

  // AtClose: header (count and date brought up to date), records and end mark.
  void WriteWholeFile() {
    if (!atClose || !dirty) return;
    std::string head = header;
    PutLe32(head.data() + dbf::kCountOffset, static_cast<std::uint32_t>(count));
    dbf::StampToday(head.data() + dbf::kDateOffset);
    const char end = dbf::kEndOfFile;
    atClose = false;  // WriteAt below goes to disk
    WriteAt(0, head.data(), head.size());
    WriteAt(layout.headerLength, records.data(), records.size());
    WriteAt(layout.headerLength + records.size(), &end, 1);
    if (shrunk)
      if (const std::error_code error =
              lock.File().Truncate(layout.headerLength + records.size() + 1))
        throw Error("No se puede acortar la tabla " + table + ": " + SystemErrorText(error) + ".");
    dirty = shrunk = false;
  }

  void StampDate() {
    if (atClose) {
      dirty = true;
      return;
    }
    if (dateStamped) return;
    char date[3];
    dbf::StampToday(date);
    WriteAt(dbf::kDateOffset, date, sizeof date);
    dateStamped = true;
  }

  void WriteCount(long n) const {
    if (atClose) return;
    char bytes[4];
    PutLe32(bytes, static_cast<std::uint32_t>(n));
    WriteAt(dbf::kCountOffset, bytes, sizeof bytes);
  }

  static std::string ReadWholeFile(const os::File& file, const std::string& table) {
    std::uint64_t size = 0;
    std::size_t done = 0;
    std::string bytes;
    std::error_code error = file.Size(size);
    if (!error) {
      bytes.resize(static_cast<std::size_t>(size));
      error = file.ReadAt(0, bytes.data(), bytes.size(), done);
    }
    if (error)
      throw Error("No se puede leer la tabla " + table + ": " + SystemErrorText(error) + ".");
    bytes.resize(done);
    return bytes;
  }

  // Rows that another open of this file appended since we read it. An open
  // that was exclusive from the start has none to pick up.
  void PickUpAppendedRows(bool evenIfExclusive = false) {
    if (inMemory || !lock.Held() || (lock.Exclusive() && !evenIfExclusive)) return;
    char bytes[4];
    std::size_t got = 0;
    if (lock.File().ReadAt(dbf::kCountOffset, bytes, sizeof bytes, got) || got != sizeof bytes)
      return;
    const long onDisk = static_cast<long>(Le32(bytes));
    if (onDisk <= count) return;
    std::string added(static_cast<std::size_t>(onDisk - count) * Length(), '\0');
    std::size_t n = 0;
    if (lock.File().ReadAt(RecordOffset(count), added.data(), added.size(), n) || n == 0) return;
    const long whole = static_cast<long>(n / Length());
    records.Append(added.data(), static_cast<std::size_t>(whole) * Length());
    for (long r = count; r < count + whole; ++r) {
      if (Deleted(r)) continue;
      ++live;
      IndexAdd(r);
    }
    count += whole;
  }

  // --- locate indexes ----------------------------------------------------

  // The column's text as Locate compares it; `scratch` holds it when it is not
  // used in place (text in a DOS code page is converted first).
  std::string_view KeyText(std::size_t column, const char* row, std::string& scratch) const {
    std::string_view text;
    if (codePage == TableCodePage::Windows1252 && dbf::TextView(Ref(column), row, text))
      return text;
    scratch = dbf::ReadText(Ref(column), row);
    return scratch;
  }

  // The row's key for the combination, in `key`.
  const std::string& KeyOf(const ComboIndex& combo, const char* row, std::string& key) {
    key.clear();
    for (std::size_t column : combo.columns)
      dbf::LocateIndex::AppendPart(key, KeyText(column, row, scratchText));
    return key;
  }

  bool RowHasValues(const Lookup& lookup, const char* row, const std::string_view* values) {
    for (std::size_t i = 0; i < lookup.columns.size(); ++i)
      if (KeyText(lookup.columns[i], row, scratchText) != values[i]) return false;
    return true;
  }

  bool SameKeyBytes(const ComboIndex& combo, const char* a, const char* b) const {
    for (std::size_t column : combo.columns) {
      const dbf::Column& c = layout.columns[column];
      if (std::memcmp(a + c.offset, b + c.offset, c.length) != 0) return false;
    }
    return true;
  }

  void IndexAdd(long r) {
    for (auto& [name, combo] : indexes) combo.index.Add(KeyOf(combo, Row(r), scratchKey), r);
  }

  void ClearIndexes() {
    combosByText.clear();
    indexes.clear();
  }

  // An index's keys are nearly unique when it has few rows per key; one on
  // some of a field list's fields then answers the whole list for the cost of
  // a comparison or two, and saves building and keeping another index.
  // No key may have many rows either, or a lookup of that one key would walk them all.
  static constexpr std::size_t kNearlyUniqueRows = 2;
  static constexpr std::size_t kMostRowsOfAKey = 64;

  bool NearlyUnique(const ComboIndex& combo) const {
    return static_cast<std::size_t>(live) <=
               kNearlyUniqueRows * std::max<std::size_t>(1, combo.index.KeyCount()) &&
           combo.index.MostRowsPerKey() <= kMostRowsOfAKey;
  }

  Lookup LookupFor(std::vector<std::size_t> columns) {
    Lookup lookup{std::move(columns), nullptr, {}};
    std::string name;
    for (std::size_t column : lookup.columns) name += std::to_string(column) + ";";
    const auto position = [&](std::size_t column) {
      return static_cast<std::size_t>(
          std::find(lookup.columns.begin(), lookup.columns.end(), column) - lookup.columns.begin());
    };
    if (const auto found = indexes.find(name); found != indexes.end()) {
      lookup.combo = &found->second;
    } else {
      for (auto& [indexName, combo] : indexes) {
        const bool within =
            std::all_of(combo.columns.begin(), combo.columns.end(),
                        [&](std::size_t c) { return position(c) < lookup.columns.size(); });
        if (within && NearlyUnique(combo) &&
            (!lookup.combo || combo.columns.size() > lookup.combo->columns.size()))
          lookup.combo = &combo;
      }
    }
    if (!lookup.combo) lookup.combo = &NewIndex(name, lookup.columns);
    for (std::size_t column : lookup.combo->columns) lookup.keyValues.push_back(position(column));
    return lookup;
  }

  ComboIndex& NewIndex(const std::string& name, const std::vector<std::size_t>& columns) {
    ComboIndex combo{columns, {}, false};
    combo.index.Reserve(static_cast<std::size_t>(live));
    constexpr std::size_t kBatch = 1024;  // rows hashed, then added, at a time
    std::array<std::uint32_t, kBatch> hashes;
    std::array<long, kBatch> rows;
    std::size_t n = 0;
    for (long r = 0; r < count; ++r) {
      if (Deleted(r)) continue;
      hashes[n] = dbf::LocateIndex::Hash(KeyOf(combo, Row(r), scratchKey));
      rows[n++] = r;
      if (n == kBatch) {
        combo.index.AddAll(hashes.data(), rows.data(), n);
        n = 0;
      }
    }
    combo.index.AddAll(hashes.data(), rows.data(), n);
    return indexes.emplace(name, std::move(combo)).first->second;
  }

  // --- rows --------------------------------------------------------------

  void Post() {
    if (state == State::Browse) return;
    const State was = state;
    // The buffer keeps its allocation for the next row.
    const std::string& row = buffer;
    state = State::Browse;
    if (was == State::Append) {
      PickUpAppendedRows();
      const long r = count;
      if (!atClose) {
        std::string bytes = row;
        bytes += dbf::kEndOfFile;
        WriteAt(RecordOffset(r), bytes.data(), bytes.size());
        WriteCount(r + 1);
      }
      StampDate();
      records.Append(row.data(), row.size());
      ++count;
      ++live;
      IndexAdd(r);
      current = r;
      eof = false;
    } else {
      WriteAt(RecordOffset(current), row.data(), row.size());
      StampDate();
      // Most edits leave the located fields alone: their indexes stay as they are.
      for (auto& [name, combo] : indexes) {
        combo.changing = !SameKeyBytes(combo, Row(current), row.data());
        if (combo.changing) combo.index.Remove(KeyOf(combo, Row(current), scratchKey), current);
      }
      std::memcpy(Row(current), row.data(), row.size());
      for (auto& [name, combo] : indexes)
        if (combo.changing) combo.index.Add(KeyOf(combo, Row(current), scratchKey), current);
    }
    buffer.clear();
  }

  void Load(std::string bytes) {
    layout = dbf::ParseLayout(bytes, table);
    layoutWritable = dbf::IsWritable(layout);
    header.assign(bytes, 0, layout.headerLength);
    // Another program's table may hold its text in a DOS code page (language-driver byte).
    codePage = CodePageOfLanguageDriver(static_cast<unsigned char>(bytes[kLanguageDriverOffset]));
    count = static_cast<long>(layout.recordCount);
    records.Release();
    records.Append(bytes.data() + layout.headerLength, static_cast<std::size_t>(count) * Length());
    blank.assign(Length(), ' ');
    for (std::size_t i = 0; i < layout.columns.size(); ++i) dbf::WriteBlank(Ref(i), blank.data());
    live = 0;
    for (long r = 0; r < count; ++r)
      if (!Deleted(r)) ++live;
    current = NextLive(-1);
    eof = current < 0;
    state = State::Browse;
    buffer.clear();
    dateStamped = false;
    dirty = shrunk = false;
    ClearIndexes();
    nameSlots = {};
  }

  void Reset() {
    open = false;
    inMemory = false;
    atClose = dirty = shrunk = false;
    keeper = nullptr;
    header.clear();
    lock.Release();
    records.Release();
    blank.clear();
    count = live = 0;
    current = -1;
    eof = true;
    state = State::Browse;
    buffer.clear();
    ClearIndexes();
    nameSlots = {};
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
  t.file = file;
  t.table = PathText(file);
  std::string bytes = Impl::ReadWholeFile(lock.File(), t.table);
  try {
    t.Load(std::move(bytes));
  } catch (...) {
    t.Reset();
    throw;
  }
  t.lock = std::move(lock);
  t.atClose = writes == Writes::AtClose;
  t.open = true;
}

void DbfTable::OpenBytes(std::string bytes, const std::string& name) {
  Close();
  Impl& t = *impl_;
  t.file = name;
  t.table = name;
  try {
    t.Load(std::move(bytes));
  } catch (...) {
    t.Reset();
    throw;
  }
  t.inMemory = true;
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
    t.WriteWholeFile();
  } catch (...) {
    const bool removeFile = t.atClose || t.dirty;  // written at close, and not all of it
    const std::filesystem::path file = t.file;
    t.Reset();
    if (removeFile) os::RemoveFile(file);
    throw;
  }
  t.Reset();
}

bool DbfTable::IsOpen() const { return impl_->open; }

const std::filesystem::path& DbfTable::FilePath() const { return impl_->file; }

void DbfTable::First() {
  Impl& t = *impl_;
  t.CheckOpen();
  t.Post();
  t.PickUpAppendedRows();
  t.current = t.NextLive(-1);
  t.eof = t.current < 0;
}

void DbfTable::Next() {
  Impl& t = *impl_;
  t.CheckOpen();
  t.Post();
  const long next = t.current < 0 ? -1 : t.NextLive(t.current);
  if (next < 0) {
    t.eof = true;
    return;
  }
  t.current = next;
  t.eof = false;
}

bool DbfTable::Eof() const {
  const Impl& t = *impl_;
  if (t.state == Impl::State::Append) return false;
  return t.eof || t.current < 0;
}

long DbfTable::RecNo() const {
  const Impl& t = *impl_;
  if (t.state == Impl::State::Append) return t.count + 1;
  return t.current + 1;
}

long DbfTable::RowCount() const { return impl_->live; }

void DbfTable::Append() {
  Impl& t = *impl_;
  t.CheckOpen();
  t.Post();
  t.CheckWritable();
  t.buffer = t.blank;
  t.state = Impl::State::Append;
}

void DbfTable::ReserveRows(long rows) {
  Impl& t = *impl_;
  t.CheckOpen();
  if (rows > 0) t.records.Reserve(t.records.size() + static_cast<std::size_t>(rows) * t.Length());
}

void DbfTable::Edit() {
  Impl& t = *impl_;
  t.CheckOpen();
  if (t.state != Impl::State::Browse) return;
  if (t.current < 0) {
    Append();  // editing an empty table starts a new row, as BDE does
    return;
  }
  t.CheckWritable();
  t.buffer.assign(t.Row(t.current), t.Length());
  t.state = Impl::State::Edit;
}

void DbfTable::Post() {
  Impl& t = *impl_;
  t.CheckOpen();
  t.Post();
}

void DbfTable::Delete() {
  Impl& t = *impl_;
  t.CheckOpen();
  if (t.state == Impl::State::Append) {  // deleting a row never posted drops it
    t.state = Impl::State::Browse;
    t.buffer.clear();
    return;
  }
  t.state = Impl::State::Browse;
  t.buffer.clear();
  if (t.current < 0)
    throw Error("No se puede borrar en la tabla " + t.table + ": no hay ninguna fila actual.");
  t.CheckWritable();
  const long r = t.current;
  const char flag = dbf::kDeletedFlag;
  t.WriteAt(t.RecordOffset(r), &flag, 1);
  t.StampDate();
  t.Row(r)[0] = flag;  // the indexes forget the row when a Locate meets it
  --t.live;
  long next = t.NextLive(r);
  if (next < 0) next = t.PrevLive(r);
  t.current = next;
  t.eof = next < 0;
}

std::string DbfTable::Pack() {
  Impl& t = *impl_;
  if (!t.open) return "La tabla no está abierta."_cp1252;
  try {
    t.Post();
    t.CheckWritable();
  } catch (const Error& e) {
    return e.what();
  }
  const bool wasExclusive = t.lock.Exclusive();
  if (!t.lock.Upgrade()) return HeldByAnotherProgramMessage(t.file);
  std::string failure;
  try {
    t.PickUpAppendedRows(/*evenIfExclusive=*/true);
    long keptCount = 0;
    if (t.atClose) {
      // Nothing is written before Close, so nothing can fail half-way: the
      // rows kept move down in place and the table is never held twice.
      std::size_t to = 0;
      for (long r = 0; r < t.count; ++r) {
        if (t.Deleted(r)) continue;
        if (t.Row(r) != t.records.data() + to)
          std::memmove(t.records.data() + to, t.Row(r), t.Length());
        to += t.Length();
      }
      t.records.Truncate(to);
      keptCount = static_cast<long>(to / t.Length());
      t.StampDate();
      t.shrunk = true;
    } else {
      // The file is written first; the rows in memory change only when it was.
      dbf::RecordBlock kept;
      kept.Reserve(static_cast<std::size_t>(t.live) * t.Length());
      for (long r = 0; r < t.count; ++r)
        if (!t.Deleted(r)) kept.Append(t.Row(r), t.Length());
      keptCount = static_cast<long>(kept.size() / t.Length());
      std::string tail(kept.data(), kept.size());
      tail += dbf::kEndOfFile;
      t.WriteAt(t.layout.headerLength, tail.data(), tail.size());
      t.WriteCount(keptCount);
      t.StampDate();
      if (const std::error_code error = t.lock.File().Truncate(t.layout.headerLength + tail.size()))
        throw Error("No se puede acortar la tabla " + t.table + ": " + SystemErrorText(error) +
                    ".");
      t.records = std::move(kept);
    }
    t.count = t.live = keptCount;
    t.ClearIndexes();
    t.current = keptCount > 0 ? 0 : -1;
    t.eof = keptCount == 0;
  } catch (const Error& e) {
    failure = e.what();
  }
  if (!wasExclusive) t.lock.Downgrade();
  return failure;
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
  auto known = t.combosByText.find(fieldNames);
  if (known == t.combosByText.end()) {
    std::vector<std::size_t> columns;
    std::size_t start = 0;
    while (true) {
      const std::size_t end = fieldNames.find(';', start);
      const std::string name =
          AllTrim(fieldNames.substr(start, end == std::string_view::npos ? end : end - start));
      columns.push_back(t.ColumnOf(name));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    known = t.combosByText.emplace(std::string(fieldNames), t.LookupFor(std::move(columns))).first;
  }
  // A table that grew many rows per key since gets an index of its own.
  if (known->second.combo->columns.size() != known->second.columns.size() &&
      !t.NearlyUnique(*known->second.combo))
    known->second = t.LookupFor(known->second.columns);
  const Lookup& lookup = known->second;
  if (lookup.columns.size() != valueCount)
    throw Error("Búsqueda en la tabla "_cp1252 + t.table + " por " + std::string(fieldNames) +
                ": se dan " + IntToStr(static_cast<long long>(valueCount)) + " valores para " +
                IntToStr(static_cast<long long>(lookup.columns.size())) + " campos.");
  std::string& key = t.scratchKey;
  key.clear();
  for (std::size_t at : lookup.keyValues) dbf::LocateIndex::AppendPart(key, values[at]);
  const long found = lookup.combo->index.FirstKept(
      key, [&t](long r) { return t.Deleted(r); },
      [&](long r) { return t.RowHasValues(lookup, t.Row(r), values); });
  if (found < 0) return false;
  t.current = found;
  t.eof = false;
  return true;
}

bool DbfTable::HasField(std::string_view name) const {
  for (const dbf::Column& column : impl_->layout.columns)
    if (SameName(column.name, name)) return true;
  return false;
}

std::vector<std::string> DbfTable::FieldNames() const {
  std::vector<std::string> names;
  for (const dbf::Column& column : impl_->layout.columns) names.push_back(column.name);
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
