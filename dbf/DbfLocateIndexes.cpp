/*
 * Builds and keeps the per-table indexes that Locate uses. Find parses a field list once into a
 * Lookup cached in lookups_, and LookupFor points that Lookup at an existing ComboIndex or at one
 * NewIndex builds. Keys are each indexed column's KeyText joined by AppendPart, and every
 * candidate the index returns is confirmed against the row by RowHasValues. Add, ChangingRemove
 * and ChangedAdd keep the indexes current: ChangingRemove reads the old bytes, so it must run
 * before the row is overwritten, and ChangedAdd after.
 */
#include "dbf/DbfLocateIndexes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"

namespace tz::dbf {

long LocateIndexes::Find(std::string_view fieldNames, const std::string_view* values,
                         std::size_t valueCount, const RowStore& rows, const FieldNameCache& names,
                         const std::string& table) {
  auto known = lookups_.find(fieldNames);
  if (known == lookups_.end()) {
    std::vector<std::size_t> columns;
    std::size_t start = 0;
    while (true) {
      // Each name is trimmed; at the last name end is npos and substr takes the rest. For "A;B",
      // "A" is read first, then start becomes 2 and "B" ends the loop. An unknown name throws from
      // ColumnOf before anything is cached.
      const std::size_t end = fieldNames.find(';', start);
      const std::string name =
          AllTrim(fieldNames.substr(start, end == std::string_view::npos ? end : end - start));
      columns.push_back(names.ColumnOf(name, rows.layout.columns, table));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    known =
        lookups_.emplace(std::string(fieldNames), LookupFor(std::move(columns), rows, table)).first;
  }
  // A table that grew many rows per key since gets an index of its own.
  if (known->second.combo->columns.size() != known->second.columns.size() &&
      !NearlyUnique(*known->second.combo, rows))
    known->second = LookupFor(known->second.columns, rows, table);
  const Lookup& lookup = known->second;
  // The count is checked only after the Lookup is cached, so a call with a wrong count still
  // leaves its parsed field list behind.
  if (lookup.columns.size() != valueCount)
    throw Error("Búsqueda en la tabla "_cp1252 + table + " por " + std::string(fieldNames) +
                ": se dan " + IntToStr(static_cast<long long>(valueCount)) + " valores para " +
                IntToStr(static_cast<long long>(lookup.columns.size())) + " campos.");
  std::string& key = scratchKey_;
  key.clear();
  // keyValues puts the caller's values in the index's column order. For the list "B;A" answered by
  // an index on A then B, keyValues is {1, 0}.
  for (std::size_t at : lookup.keyValues) LocateIndex::AppendPart(key, values[at]);
  // hasKey compares every field the caller gave. This filters out hash collisions and also the
  // fields a narrower index does not hold.
  return lookup.combo->index.FirstKept(
      key, [&rows](long r) { return rows.Deleted(r); },
      [&](long r) { return RowHasValues(lookup, rows.Row(r), values, rows, table); });
}

void LocateIndexes::Add(long r, const RowStore& rows, const std::string& table) {
  for (auto& [name, combo] : indexes_)
    combo.index.Add(KeyOf(combo, rows.Row(r), scratchKey_, rows, table), r);
}

void LocateIndexes::ChangingRemove(long r, const char* record, const RowStore& rows,
                                   const std::string& table) {
  for (auto& [name, combo] : indexes_) {
    // When the indexed columns' bytes are equal, the key text is equal too, so that index is left
    // alone. The Remove has to build its key from the old bytes.
    combo.changing = !SameKeyBytes(combo, rows.Row(r), record, rows);
    if (combo.changing) combo.index.Remove(KeyOf(combo, rows.Row(r), scratchKey_, rows, table), r);
  }
}

void LocateIndexes::ChangedAdd(long r, const RowStore& rows, const std::string& table) {
  for (auto& [name, combo] : indexes_)
    if (combo.changing) combo.index.Add(KeyOf(combo, rows.Row(r), scratchKey_, rows, table), r);
}

void LocateIndexes::Clear() {
  lookups_.clear();
  indexes_.clear();
}

bool LocateIndexes::NearlyUnique(const ComboIndex& combo, const RowStore& rows) const {
  // Example: 1000 live rows over 600 keys gives 1000 <= 2 × 600, so the index qualifies if no key
  // ever had more than 64 rows. The max(1, …) lets an empty index pass with no live rows but not
  // with three.
  return static_cast<std::size_t>(rows.live) <=
             kNearlyUniqueRows * std::max<std::size_t>(1, combo.index.KeyCount()) &&
         combo.index.MostRowsPerKey() <= kMostRowsOfAKey;
}

LocateIndexes::Lookup LocateIndexes::LookupFor(std::vector<std::size_t> columns,
                                               const RowStore& rows, const std::string& table) {
  Lookup lookup{std::move(columns), nullptr, {}};
  std::string name;
  // The name follows the caller's order, so "A;B" and "B;A" name different indexes.
  for (std::size_t column : lookup.columns) name += std::to_string(column) + ";";
  // This returns columns.size() for a column that is not in the caller's list, which is what the
  // `within` test relies on.
  const auto position = [&](std::size_t column) {
    return static_cast<std::size_t>(
        std::find(lookup.columns.begin(), lookup.columns.end(), column) - lookup.columns.begin());
  };
  if (const auto found = indexes_.find(name); found != indexes_.end()) {
    lookup.combo = &found->second;
  } else {
    for (auto& [indexName, combo] : indexes_) {
      const bool within =
          std::all_of(combo.columns.begin(), combo.columns.end(),
                      [&](std::size_t c) { return position(c) < lookup.columns.size(); });
      // This keeps the widest qualifying index. Because the comparison is strict, a tie keeps the
      // earlier one in map order.
      if (within && NearlyUnique(combo, rows) &&
          (!lookup.combo || combo.columns.size() > lookup.combo->columns.size()))
        lookup.combo = &combo;
    }
  }
  if (!lookup.combo) lookup.combo = &NewIndex(name, lookup.columns, rows, table);
  for (std::size_t column : lookup.combo->columns) lookup.keyValues.push_back(position(column));
  return lookup;
}

LocateIndexes::ComboIndex& LocateIndexes::NewIndex(const std::string& name,
                                                   const std::vector<std::size_t>& columns,
                                                   const RowStore& rows, const std::string& table) {
  ComboIndex combo{columns, {}, false};
  combo.index.Reserve(static_cast<std::size_t>(rows.live));
  constexpr std::size_t kBatch = 1024;  // rows hashed, then added, at a time
  std::array<std::uint32_t, kBatch> hashes;
  std::array<long, kBatch> batch;
  std::size_t n = 0;
  for (long r = 0; r < rows.count; ++r) {
    if (rows.Deleted(r)) continue;
    // The hash is taken before the next row's KeyOf overwrites scratchKey_. Deleted rows are never
    // filed.
    hashes[n] = LocateIndex::Hash(KeyOf(combo, rows.Row(r), scratchKey_, rows, table));
    batch[n++] = r;
    if (n == kBatch) {
      combo.index.AddAll(hashes.data(), batch.data(), n);
      n = 0;
    }
  }
  // The last partial batch, possibly empty, is added here.
  combo.index.AddAll(hashes.data(), batch.data(), n);
  // Pointers into a map stay valid, so Lookups may point at this index until Clear.
  return indexes_.emplace(name, std::move(combo)).first->second;
}

// The column's text as Locate compares it; `scratch` holds it when it is not
// used in place (text in a DOS code page is converted first).
std::string_view LocateIndexes::KeyText(std::size_t column, const char* row, std::string& scratch,
                                        const RowStore& rows, const std::string& table) const {
  std::string_view text;
  // Windows-1252 text can be viewed in place. Otherwise the converted copy lives in `scratch` only
  // until the next call that uses the same scratch, so callers use the result at once.
  if (rows.codePage == TableCodePage::Windows1252 && TextView(rows.Ref(column, table), row, text))
    return text;
  scratch = ReadText(rows.Ref(column, table), row);
  return scratch;
}

const std::string& LocateIndexes::KeyOf(const ComboIndex& combo, const char* row, std::string& key,
                                        const RowStore& rows, const std::string& table) {
  key.clear();
  for (std::size_t column : combo.columns)
    LocateIndex::AppendPart(key, KeyText(column, row, scratchText_, rows, table));
  return key;
}

bool LocateIndexes::RowHasValues(const Lookup& lookup, const char* row,
                                 const std::string_view* values, const RowStore& rows,
                                 const std::string& table) {
  for (std::size_t i = 0; i < lookup.columns.size(); ++i)
    if (KeyText(lookup.columns[i], row, scratchText_, rows, table) != values[i]) return false;
  return true;
}

bool LocateIndexes::SameKeyBytes(const ComboIndex& combo, const char* a, const char* b,
                                 const RowStore& rows) {
  for (std::size_t column : combo.columns) {
    const Column& c = rows.layout.columns[column];
    if (std::memcmp(a + c.offset, b + c.offset, c.length) != 0) return false;
  }
  return true;
}

}  // namespace tz::dbf
