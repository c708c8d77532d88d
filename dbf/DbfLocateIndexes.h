// DbfLocateIndexes: the indexes behind an open table's Locate, one per field
// combination asked for, built on first use and kept current as rows are
// posted.
//
// A field list is answered through an index on all its fields, or through one
// on some of them whose keys are nearly unique, the other fields then
// confirmed on the few rows it gives; so Locate costs about the same on 1 000
// and 100 000 rows, and a table asked by "A" and by "A;B" keeps one index.
//
// Keys are the fields' text as Locate compares it: whole values, trailing
// blanks dropped, letter case significant, in Windows-1252.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbf/DbfFieldNames.h"
#include "dbf/DbfLocateIndex.h"
#include "dbf/DbfRowStore.h"

namespace tz::dbf {

class LocateIndexes {
 public:
  // The first live row in record order whose fields ("F1;F2") equal `values`,
  // or -1. Throws tz::Error naming `table` for an unknown field or a count of
  // values that does not match the fields.
  long Find(std::string_view fieldNames, const std::string_view* values, std::size_t valueCount,
            const RowStore& rows, const FieldNameCache& names, const std::string& table);

  // Row r was just appended to `rows`.
  void Add(long r, const RowStore& rows, const std::string& table);

  // An edit is about to replace row r's bytes with `record`: the indexes whose
  // fields change forget the row (most edits leave the located fields alone).
  // ChangedAdd files it again under its new keys once the bytes are replaced.
  void ChangingRemove(long r, const char* record, const RowStore& rows, const std::string& table);
  void ChangedAdd(long r, const RowStore& rows, const std::string& table);

  // Forgets every index: the rows were renumbered (Pack) or replaced (Load).
  void Clear();

 private:
  struct ComboIndex {
    std::vector<std::size_t> columns;  // the indexed fields, in the order first asked for
    LocateIndex index;
    // Set by ChangingRemove for ChangedAdd: the edit moves the row to another key.
    bool changing = false;
  };

  // How Find answers one field list. `keyValues` lists, for each of the
  // index's fields, where its value stands among the caller's values.
  // Invariant: combo points into indexes_ (a map: its elements never move).
  struct Lookup {
    std::vector<std::size_t> columns;  // the caller's fields, in the caller's order
    ComboIndex* combo = nullptr;
    std::vector<std::size_t> keyValues;
  };

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  // An index's keys are nearly unique when it has few rows per key; one on
  // some of a field list's fields then answers the whole list for the cost of
  // a comparison or two, and saves building and keeping another index.
  // No key may have many rows either, or a lookup of that one key would walk them all.
  static constexpr std::size_t kNearlyUniqueRows = 2;
  static constexpr std::size_t kMostRowsOfAKey = 64;

  bool NearlyUnique(const ComboIndex& combo, const RowStore& rows) const;
  Lookup LookupFor(std::vector<std::size_t> columns, const RowStore& rows,
                   const std::string& table);
  ComboIndex& NewIndex(const std::string& name, const std::vector<std::size_t>& columns,
                       const RowStore& rows, const std::string& table);
  std::string_view KeyText(std::size_t column, const char* row, std::string& scratch,
                           const RowStore& rows, const std::string& table) const;
  const std::string& KeyOf(const ComboIndex& combo, const char* row, std::string& key,
                           const RowStore& rows, const std::string& table);
  bool RowHasValues(const Lookup& lookup, const char* row, const std::string_view* values,
                    const RowStore& rows, const std::string& table);
  static bool SameKeyBytes(const ComboIndex& combo, const char* a, const char* b,
                           const RowStore& rows);

  // The indexes by their columns ("0;3;"). Invariant: each holds every live
  // row under its current key; a deleted row may linger until a Find meets it.
  std::map<std::string, ComboIndex> indexes_;

  // Field lists as callers spell them, so a list is parsed once per table.
  // Invariant: emptied whenever indexes_ is, since each Lookup points into it.
  std::unordered_map<std::string, Lookup, TextHash, std::equal_to<>> lookups_;

  // Reused so that index upkeep allocates no key per row.
  std::string scratchKey_;
  // A converted value of a candidate row, to confirm a Find.
  std::string scratchText_;
};

}  // namespace tz::dbf
