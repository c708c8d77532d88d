// DbfTable: our dBase table engine, the work tables' only door to disk.
//
// Writes dBase level 7 tables (field names up to 31 characters, such as
// ABREV_ITACA and SESION_ORDEN). Reads level 7, dBase III, dBase IV and Visual
// FoxPro tables, because SOLUC comes from another program; a table of a kind
// Create does not make is read-only, and Append, Edit, Delete and Pack refuse it.
//
// Physical types of the work-table layouts (see WorkTables.h):
//   Character -> 'C', width as given, Windows-1252 text, blank padded;
//   Integer   -> 'I', 4-byte big-endian long with the sign bit inverted (all zero bytes = blank);
//   Float     -> 'F', width 20, 4 decimals, right-justified numeric text;
//   Logical   -> 'L', 'T' / 'F', blank when never written.
// (docs/dbf-format.md describes the file layout in detail.)
//
// Row model: a cursor over the physical rows in record order; rows marked
// deleted are never visited. Append and Edit load the current row into a
// buffer, Set* change the buffer, Post stores it (on disk at once, or at Close;
// see Writes). Navigation,
// Locate and Close post a pending buffer first. Set* outside Append/Edit throws.
//
// Every failure throws tz::Error naming the file (and the field when one is
// involved).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/FieldDef.h"

namespace tz {

enum class OpenMode { Shared, Exclusive };

// How changes reach the file. Through: each Post, Delete and Pack is written at
// once, so every other open sees it. AtClose: the table is held exclusively
// whatever the mode, changes stay in memory and Close writes the whole file in
// one sequential write; for files nobody reads before the owner closes them (a
// run's staging copies). When that write fails the file is removed, so a table
// closed by a destructor, which cannot report, is never taken for complete.
enum class Writes { Through, AtClose };

class DbfTable {
 public:
  DbfTable();
  ~DbfTable();
  DbfTable(DbfTable&&) noexcept;
  DbfTable& operator=(DbfTable&&) noexcept;
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  // Creates an empty level-7 table with exactly these fields, in this order, and
  // no index. Fails when the file already exists.
  static void Create(const std::filesystem::path& file, const std::vector<FieldDef>& fields);

  // Opens with an OS file lock: Shared opens coexist; Exclusive fails with a
  // clear message while any other open (this process or another) holds the file.
  void Open(const std::filesystem::path& file, OpenMode mode, Writes writes = Writes::Through);
  // Read-only table over bytes in memory (tests, fuzzing). `name` appears in messages.
  void OpenBytes(std::string bytes, const std::string& name);
  void Close();  // posts a pending row (and writes an AtClose table); harmless when closed
  // Where Close hands the table instead of finishing it: the table stays open,
  // with its rows, indexes and lock, for the keeper to give out again (a run
  // keeps its own tables between steps). Cleared before the keeper is called.
  using Keeper = std::function<void(DbfTable&&)>;
  void KeepOnClose(Keeper keeper);
  // Closes without writing what an AtClose table still holds (a run thrown away).
  void Abandon();
  bool IsOpen() const;
  const std::filesystem::path& FilePath() const;

  // Cursor. Eof is true on an empty table and after Next from the last row.
  void First();
  void Next();
  bool Eof() const;
  long RecNo() const;     // physical position from 1; stable until Pack
  long RowCount() const;  // rows not marked deleted

  void Append();  // a new blank row at the end becomes current (written on Post)
  // Room in memory for `rows` more rows, taken at once: a table about to grow
  // large is then not moved, and never held twice, while it grows.
  void ReserveRows(long rows);
  void Edit();  // the current row
  void Post();
  // Marks the current row deleted. The next row becomes current, or the
  // previous one when the last row was deleted; Eof when none is left.
  void Delete();
  // Removes deleted rows for good (upgrading to an exclusive lock for the
  // while, and back). When another open holds the file, nothing changes and
  // the error says so; the rows marked deleted stay unseen either way.
  void Pack();

  // "F1;F2" with one value per field: the first row in record order whose fields
  // equal the values as whole values, letter case significant, becomes current.
  // Returns false (cursor unchanged) when there is none. Backed by an index per
  // field combination, so it costs about the same on 1 000 and 100 000 rows.
  bool Locate(std::string_view fieldNames, const std::vector<std::string>& values);
  bool Locate(std::string_view fieldNames, std::initializer_list<std::string_view> values);

  bool HasField(std::string_view name) const;
  std::vector<std::string> FieldNames() const;

  // Text: trailing blanks dropped, empty when blank; numbers in their shortest
  // decimal form ("4", "3.5", "-12"); logicals "T"/"F". Integer/Float read
  // numeric fields, and text fields that hold a number.
  std::string GetText(std::string_view field) const;
  long long GetInt(std::string_view field) const;
  double GetFloat(std::string_view field) const;
  bool GetBool(std::string_view field) const;

  void SetText(std::string_view field, std::string_view value);  // cut to width
  void SetInt(std::string_view field, long long value);
  void SetFloat(std::string_view field, double value);
  void SetBool(std::string_view field, bool value);

 private:
  bool LocateValues(std::string_view fieldNames, const std::string_view* values,
                    std::size_t valueCount);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tz
