/*
 * Maps hashes of keys to ascending sets of record numbers in a linear-probing table. Its size
 * stays a power of two with at most three quarters of the slots used. Slots keep only the 32-bit
 * hash, so keys of equal hash share one slot. A slot holds its smallest record inline and any
 * others, ascending, in an overflow_ vector whose freed entries are reused. Erase moves later
 * slots back instead of leaving markers, so a probe ends at the first empty slot.
 */
#include "dbf/DbfLocateIndex.h"

#include <algorithm>
#include <functional>

namespace tz::dbf {
namespace {

void FetchAhead(const void* at) {
#if defined(__GNUC__)
  __builtin_prefetch(at);
#else
  (void)at;
#endif
}

}  // namespace

void LocateIndex::AppendPart(std::string& key, std::string_view value) {
  std::size_t size = value.size();
  // Example: a length of 300 is written 0xAC 0x02 (44 with the high bit set, then 2), and an empty
  // value gives one 0 byte. The prefix keeps ("ab","c") and ("a","bc") apart.
  do {  // the length, seven bits a byte, the high bit saying more follow
    key += static_cast<char>((size & 0x7F) | (size > 0x7F ? 0x80 : 0));
    size >>= 7;
  } while (size > 0);
  key += value;
}

std::uint32_t LocateIndex::Hash(std::string_view key) {
  const std::uint64_t h = std::hash<std::string_view>{}(key);
  // Folds the high half of the hash into the low 32 bits.
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t LocateIndex::Find(std::uint32_t hash) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  // The load limit always leaves an empty slot, whose negative first ends the probe.
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots_[i].first < 0) return kNone;
    if (slots_[i].hash == hash) return i;
  }
}

void LocateIndex::Reserve(std::size_t keys) {
  std::size_t capacity = 16;
  while (capacity * 3 < keys * 4) capacity *= 2;
  if (capacity > slots_.size()) Rehash(capacity);
}

void LocateIndex::Rehash(std::size_t capacity) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  const std::size_t mask = capacity - 1;
  for (const Slot& slot : old) {
    if (slot.first < 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].first >= 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void LocateIndex::Add(std::string_view key, long record) { AddHashed(Hash(key), record); }

void LocateIndex::AddAll(const std::uint32_t* hashes, const long* records, std::size_t count) {
  Reserve(used_ + count);  // no rehash below, so the slots fetched stay put
  constexpr std::size_t kAhead = 16;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < count; ++i) {
    // Prefetches the home slot of the hash 16 entries ahead; the actual slot may lie further along
    // its probe run.
    if (i + kAhead < count) FetchAhead(&slots_[hashes[i + kAhead] & mask]);
    AddHashed(hashes[i], records[i]);
  }
}

void LocateIndex::AddHashed(std::uint32_t hash, long record) {
  if (const std::size_t at = Find(hash); at != kNone) {
    AddRecord(slots_[at], record);
    return;
  }
  // Grows before passing three quarters load; the first insert into an empty index makes 16 slots.
  if ((used_ + 1) * 4 > slots_.size() * 3) Rehash(std::max<std::size_t>(16, slots_.size() * 2));
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].first >= 0) i = (i + 1) & mask;
  slots_[i] = Slot{hash, static_cast<std::int32_t>(record), 0};
  // mostRows_ only rises: it keeps the largest record count seen in one slot, and removals never
  // lower it.
  mostRows_ = std::max<std::size_t>(mostRows_, 1);
  ++used_;
}

void LocateIndex::Remove(std::string_view key, long record) {
  const std::size_t at = Find(Hash(key));
  if (at == kNone) return;
  RemoveRecord(slots_[at], record);
  // A slot whose last record went has first < 0 and must leave the table.
  if (slots_[at].first < 0) Erase(at);
}

// Frees the slot, moving back any later slot of the same probe run that would
// otherwise be cut off from its home position.
void LocateIndex::Erase(std::size_t at) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = at;
  for (std::size_t j = (at + 1) & mask; slots_[j].first >= 0; j = (j + 1) & mask) {
    const std::size_t home = slots_[j].hash & mask;
    // Stays when its home lies cyclically in (hole, j].
    const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (stays) continue;
    slots_[hole] = slots_[j];
    hole = j;
  }
  slots_[hole] = Slot{};
  --used_;
}

std::vector<std::int32_t>& LocateIndex::More(Slot& slot) {
  if (slot.more == 0) {
    if (freeOverflow_.empty()) {
      overflow_.emplace_back();
      // more stores the index plus 1, so 0 means no overflow; reused vectors are always empty.
      slot.more = static_cast<std::uint32_t>(overflow_.size());
    } else {
      slot.more = freeOverflow_.back() + 1;
      freeOverflow_.pop_back();
    }
  }
  return overflow_[slot.more - 1];
}

std::size_t LocateIndex::Size(const Slot& slot) const {
  if (slot.first < 0) return 0;
  return 1 + (slot.more ? overflow_[slot.more - 1].size() : 0);
}

long LocateIndex::At(const Slot& slot, std::size_t i) const {
  return i == 0 ? slot.first : overflow_[slot.more - 1][i - 1];
}

void LocateIndex::AddRecord(Slot& slot, long row) {
  const auto record = static_cast<std::int32_t>(row);
  // Keeps first as the smallest record and the rest ascending; a record already present is not
  // added again.
  if (record == slot.first) return;
  std::vector<std::int32_t>& more = More(slot);
  if (record < slot.first) {
    more.insert(more.begin(), slot.first);
    slot.first = record;
  } else if (more.empty() || more.back() < record) {
    more.push_back(record);  // appends arrive in order
  } else {
    const auto at = std::lower_bound(more.begin(), more.end(), record);
    // lower_bound found an equal record, so nothing is inserted.
    if (*at != record) more.insert(at, record);
  }
  mostRows_ = std::max(mostRows_, 1 + more.size());
}

void LocateIndex::RemoveRecord(Slot& slot, long row) {
  const auto record = static_cast<std::int32_t>(row);
  if (slot.more == 0) {
    if (record == slot.first) slot.first = -1;
    return;
  }
  std::vector<std::int32_t>& more = overflow_[slot.more - 1];
  if (record == slot.first) {
    // The smallest overflow record becomes first, so first stays the minimum.
    slot.first = more.front();
    more.erase(more.begin());
  } else {
    const auto at = std::lower_bound(more.begin(), more.end(), record);
    if (at != more.end() && *at == record) more.erase(at);
  }
  if (more.empty()) {
    // The emptied vector's index is returned for More to reuse.
    freeOverflow_.push_back(slot.more - 1);
    slot.more = 0;
  }
}

}  // namespace tz::dbf
