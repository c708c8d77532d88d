#include "data/DbfLocateIndex.h"

#include <algorithm>

namespace tz::dbf {

void LocateIndex::AppendPart(std::string& key, std::string_view value) {
  std::size_t size = value.size();
  do {  // the length, seven bits a byte, the high bit saying more follow
    key += static_cast<char>((size & 0x7F) | (size > 0x7F ? 0x80 : 0));
    size >>= 7;
  } while (size > 0);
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
