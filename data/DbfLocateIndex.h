// DbfLocateIndex: the rows of a table grouped by the values of one field
// combination, so Locate finds the first matching row without a scan.
//
// It keeps no key text: only a 64-bit hash of each row's key and, per hash,
// the rows that have it in record order. The owner confirms a candidate
// against the row itself, so two keys that share a hash cost one comparison
// more and never give a wrong row. The owner keeps the index current: Remove a
// row before its values change, Add it afterwards; a deleted row may stay
// until FirstKept meets it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tz::dbf {

class LocateIndex {
 public:
  // One key for a row: the values of the combination, each with its length, so
  // no value can run into the next.
  static void AppendPart(std::string& key, std::string_view value);

  void Reserve(std::size_t keys) { rows_.reserve(keys); }
  void Add(std::string_view key, long record);
  void Remove(std::string_view key, long record);

  // The lowest record with this key for which `isGone` does not hold and
  // `hasKey` confirms the key, or -1. Gone records met on the way are
  // forgotten: rows deleted since they were added need no Remove of their own.
  template <typename IsGone, typename HasKey>
  long FirstKept(std::string_view key, IsGone isGone, HasKey hasKey) {
    const auto found = rows_.find(Hash(key));
    if (found == rows_.end()) return -1;
    Records& records = found->second;
    long first = -1;
    for (std::size_t i = 0; i < records.Size();) {
      const long record = records.At(i);
      if (isGone(record)) {
        records.Remove(record);  // the next one moves to i
      } else if (hasKey(record)) {
        first = record;
        break;
      } else {
        ++i;
      }
    }
    if (records.Size() == 0) rows_.erase(found);
    return first;
  }

 private:
  static std::uint64_t Hash(std::string_view key);

  // Sorted record numbers. Most hashes name one row, so the first is kept
  // inline and only the others cost an allocation.
  class Records {
   public:
    std::size_t Size() const { return first_ < 0 ? 0 : 1 + more_.size(); }
    long At(std::size_t i) const { return i == 0 ? first_ : more_[i - 1]; }
    void Add(long record);
    void Remove(long record);

   private:
    long first_ = -1;
    std::vector<long> more_;
  };

  std::unordered_map<std::uint64_t, Records> rows_;
};

}  // namespace tz::dbf
