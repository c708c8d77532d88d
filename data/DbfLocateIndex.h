// DbfLocateIndex: the rows of a table grouped by the values of one field
// combination, so Locate finds the first matching row without a scan.
//
// The owner keeps it current: Remove a row before its values change or it is
// deleted, Add it afterwards. Record numbers within one value stay sorted, so
// the first one is the answer.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace tz::dbf {

class LocateIndex {
 public:
  // One key for a row: the values of the combination, each with its length, so
  // no value can run into the next.
  static void AppendPart(std::string& key, const std::string& value);

  void Add(const std::string& key, long record);
  void Remove(const std::string& key, long record);
  // The lowest record number with this key, or -1.
  long First(const std::string& key) const;

 private:
  std::unordered_map<std::string, std::vector<long>> rows_;
};

}  // namespace tz::dbf
