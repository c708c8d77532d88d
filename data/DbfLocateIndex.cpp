#include "data/DbfLocateIndex.h"

#include <algorithm>

namespace tz::dbf {

void LocateIndex::AppendPart(std::string& key, const std::string& value) {
  key += std::to_string(value.size());
  key += ':';
  key += value;
}

void LocateIndex::Add(const std::string& key, long record) {
  std::vector<long>& records = rows_[key];
  if (records.empty() || records.back() < record) {
    records.push_back(record);  // appends arrive in order
    return;
  }
  const auto at = std::lower_bound(records.begin(), records.end(), record);
  if (at == records.end() || *at != record) records.insert(at, record);
}

void LocateIndex::Remove(const std::string& key, long record) {
  const auto found = rows_.find(key);
  if (found == rows_.end()) return;
  std::vector<long>& records = found->second;
  const auto at = std::lower_bound(records.begin(), records.end(), record);
  if (at != records.end() && *at == record) records.erase(at);
  if (records.empty()) rows_.erase(found);
}

long LocateIndex::First(const std::string& key) const {
  const auto found = rows_.find(key);
  return found == rows_.end() ? -1 : found->second.front();
}

}  // namespace tz::dbf
