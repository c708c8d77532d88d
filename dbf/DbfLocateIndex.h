// DbfLocateIndex: the rows of a table grouped by the values of one field
// combination, so Locate finds the first matching row without a scan.
//
// It keeps no key text: only a 32-bit hash of each row's key and, per hash,
// the rows that have it in record order. The owner confirms a candidate
// against the row itself, so two keys that share a hash cost one comparison
// more and never give a wrong row. The owner keeps the index current: Remove a
// row before its values change, Add it afterwards; a deleted row may stay
// until FirstKept meets it.
//
// The hashes live in one open-addressing array of 12-byte slots (linear
// probing, deletion by shifting back), so a lookup touches one or two cache
// lines and the index is one allocation; most hashes name one row, kept in the
// slot itself. Rows are numbered as dBase counts them, in 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tz::dbf {

class LocateIndex {
 public:
  // One key for a row: the values of the combination, each with its length, so
  // no value can run into the next.
  static void AppendPart(std::string& key, std::string_view value);

  void Reserve(std::size_t keys);
  // Adds `count` rows at once (records ascending, hashes[i] = Hash of the key
  // of records[i]): each slot is fetched a few rows ahead, so building an
  // index on a large table does not wait on memory row after row.
  void AddAll(const std::uint32_t* hashes, const long* records, std::size_t count);
  static std::uint32_t Hash(std::string_view key);
  std::size_t KeyCount() const { return used_; }  // distinct hashes, about the distinct keys
  // The most rows one hash has had (never lowered: removals leave it as it was).
  std::size_t MostRowsPerKey() const { return mostRows_; }
  void Add(std::string_view key, long record);
  void Remove(std::string_view key, long record);

  // The lowest record with this key for which `isGone` does not hold and
  // `hasKey` confirms the key, or -1. Gone records met on the way are
  // forgotten: rows deleted since they were added need no Remove of their own.
  template <typename IsGone, typename HasKey>
  long FirstKept(std::string_view key, IsGone isGone, HasKey hasKey) {
    const std::size_t at = Find(Hash(key));
    if (at == kNone) return -1;
    long first = -1;
    for (std::size_t i = 0; i < Size(slots_[at]);) {
      const long record = At(slots_[at], i);
      if (isGone(record)) {
        RemoveRecord(slots_[at], record);  // the next one moves to i
      } else if (hasKey(record)) {
        first = record;
        break;
      } else {
        ++i;
      }
    }
    if (slots_[at].first < 0) Erase(at);
    return first;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // first < 0: the slot is free. more: 0, or 1 + the index of the slot's
  // further records (sorted, all above first) in overflow_.
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t first = -1;
    std::uint32_t more = 0;
  };

  void AddHashed(std::uint32_t hash, long record);
  std::size_t Find(std::uint32_t hash) const;
  void Erase(std::size_t at);
  void Rehash(std::size_t capacity);

  std::size_t Size(const Slot& slot) const;
  long At(const Slot& slot, std::size_t i) const;
  void AddRecord(Slot& slot, long record);
  void RemoveRecord(Slot& slot, long record);
  std::vector<std::int32_t>& More(Slot& slot);

  std::vector<Slot> slots_;  // a power of two in size, at most three quarters used
  std::size_t used_ = 0;
  std::size_t mostRows_ = 0;
  std::vector<std::vector<std::int32_t>> overflow_;
  std::vector<std::uint32_t> freeOverflow_;
};

}  // namespace tz::dbf
