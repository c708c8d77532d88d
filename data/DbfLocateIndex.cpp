/*
 * Keeps, for each hash of a key, the sorted numbers of the rows with that key; Add and Remove
 * update one bucket, and Remove drops the bucket when it empties.
 */
#include "data/DbfLocateIndex.h"

#include <algorithm>
#include <functional>

namespace tz::dbf {

// Example: a 300-byte value gets the prefix bytes 0xAC 0x02; an empty value still gets a single
// 0x00 byte.
void LocateIndex::AppendPart(std::string& key, std::string_view value) {
  std::size_t size = value.size();
  do {  // the length, seven bits a byte, the high bit saying more follow
    key += static_cast<char>((size & 0x7F) | (size > 0x7F ? 0x80 : 0));
    size >>= 7;
  } while (size > 0);
  key += value;
}

void LocateIndex::Records::Add(long record) {
  // first_ below 0 means empty; a repeat of first_ changes nothing.
  if (first_ < 0 || record == first_) {
    first_ = record;
    return;
  }
  if (record < first_) {
    more_.insert(more_.begin(), first_);
    first_ = record;
    return;
  }
  if (more_.empty() || more_.back() < record) {
    more_.push_back(record);  // appends arrive in order
    return;
  }
  const auto at = std::lower_bound(more_.begin(), more_.end(), record);
  // at is never end here, since more_.back() is at least record; a duplicate is not inserted.
  if (*at != record) more_.insert(at, record);
}

void LocateIndex::Records::Remove(long record) {
  if (record == first_) {
    if (more_.empty()) {
      first_ = -1;
    } else {
      // The smallest of more_ takes its place, so At(0) stays the lowest record.
      first_ = more_.front();
      more_.erase(more_.begin());
    }
    return;
  }
  const auto at = std::lower_bound(more_.begin(), more_.end(), record);
  if (at != more_.end() && *at == record) more_.erase(at);
}

std::uint64_t LocateIndex::Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

void LocateIndex::Add(std::string_view key, long record) { rows_[Hash(key)].Add(record); }

void LocateIndex::Remove(std::string_view key, long record) {
  const auto found = rows_.find(Hash(key));
  if (found == rows_.end()) return;
  found->second.Remove(record);
  if (found->second.Size() == 0) rows_.erase(found);
}

}  // namespace tz::dbf
