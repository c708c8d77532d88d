// DbfFieldNames: a table's columns found by the names callers give, letter
// case aside, without comparing names on every access.
//
// Callers name fields with the same few literals millions of times; a slot
// remembers where one text (its address and length) was last found. The slot
// is only a hint: the name is compared once more with the column's, so a text
// that moved or changed costs a fresh search and never gives a wrong column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/DbfLayout.h"
#include "text/Error.h"

namespace tz::dbf {

// Field names as dBase compares them: ASCII letters without case.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // callers mostly spell names as the table does
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

class FieldNameCache {
 public:
  // The column named `name`; throws tz::Error naming `table` when there is none.
  std::size_t ColumnOf(std::string_view name, const std::vector<Column>& columns,
                       const std::string& table) const {
    // A text is looked for in a few slots from its home, so that the dozen
    // names one loop uses do not keep pushing each other out.
    const auto at = reinterpret_cast<std::uintptr_t>(name.data()) ^ name.size();
    const std::size_t home = static_cast<std::size_t>((at * 0x9E3779B97F4A7C15ull) >> 56);
    Slot* free = nullptr;
    for (std::size_t k = 0; k < kProbes; ++k) {
      Slot& slot = slots_[(home + k) % slots_.size()];
      if (slot.data == name.data() && slot.size == name.size() &&
          SameName(columns[slot.column].name, name))
        return slot.column;
      if (!slot.data && !free) free = &slot;
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (SameName(columns[i].name, name)) {
        *(free ? free : &slots_[home]) = {name.data(), name.size(), i};
        return i;
      }
    throw Error("La tabla " + table + " no tiene el campo " + std::string(name) + ".");
  }

  // Forgets every text: called whenever the columns change (another table loaded).
  void Clear() { slots_ = {}; }

 private:
  static constexpr std::size_t kProbes = 4;

  struct Slot {
    const char* data = nullptr;  // the caller's text, never read through: only compared
    std::size_t size = 0;
    std::size_t column = 0;  // where that text was found
  };

  // Filled on a miss, so a const lookup still learns. Invariant: every slot
  // with data names a column that exists (Clear runs before the columns change).
  mutable std::array<Slot, 256> slots_{};
};

}  // namespace tz::dbf
