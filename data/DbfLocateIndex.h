// DbfLocateIndex: the rows of a table grouped by the values of one field
// combination, so Locate finds the first matching row without a scan.
//
// The owner keeps it current: Remove a row before its values change, Add it
// afterwards; a deleted row may stay until FirstKept meets it. Record numbers
// within one value stay sorted, so the first one is the answer.
#pragma once

#include <cstddef>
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
  void Add(const std::string& key, long record);
  void Remove(const std::string& key, long record);
  // The lowest record number with this key, or -1.
  long First(const std::string& key) const;
  // The same, skipping (and forgetting) records for which isGone holds: rows
  // deleted since they were added need no Remove of their own.
  template <typename IsGone>
  long FirstKept(const std::string& key, IsGone isGone) {
    const auto found = rows_.find(key);
    if (found == rows_.end()) return -1;
    Records& records = found->second;
    while (!records.Empty() && isGone(records.Front())) records.Remove(records.Front());
    if (records.Empty()) {
      rows_.erase(found);
      return -1;
    }
    return records.Front();
  }

 private:
  // The sorted record numbers of one key. Most keys name one row, so the first
  // is kept inline and only the others cost an allocation.
  class Records {
   public:
    bool Empty() const { return first_ < 0; }
    long Front() const { return first_; }
    void Add(long record);
    void Remove(long record);

   private:
    long first_ = -1;
    std::vector<long> more_;
  };

  std::unordered_map<std::string, Records> rows_;
};

}  // namespace tz::dbf
