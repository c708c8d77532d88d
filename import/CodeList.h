// Codes for ZarboWin's 10-character key fields.
//
// CodeList holds the codes given out by one step, compared ignoring letter case
// (accented letters included), as the room, teacher and group steps need.
// CutToKeyWidth and NumberedKeyCode are the cutting and numbering that the
// group and subject steps share.
#pragma once

#include <string>
#include <unordered_set>

#include "text/TextHelpers.h"

namespace tz {

class CodeList {
 public:
  bool Contains(const std::string& code) const { return folded_.count(FoldCase(code)) > 0; }
  void Add(const std::string& code) { folded_.insert(FoldCase(code)); }

  // base followed by 1, 2, 3, ... (decimal): the first that is not in the list.
  std::string FirstFreeNumbered(const std::string& base) const {
    for (long long n = 1;; ++n) {
      std::string candidate = base + IntToStr(n);
      if (!Contains(candidate)) return candidate;
    }
  }

 private:
  std::unordered_set<std::string> folded_;
};

inline constexpr int kKeyWidth = 10;  // GRUPOST.ABREV, ASIGNOMT.COD, ...

// A code longer than the field: its first 8 and last 2 characters.
inline std::string CutToKeyWidth(const std::string& code) {
  if (code.size() <= static_cast<std::size_t>(kKeyWidth)) return code;
  return LeftChars(code, 8) + RightChars(code, 2);
}

// A taken code numbered 1, 2, 3... (the code cut to 9 characters first when it
// has 10 or more), each candidate cut to the field and checked in the form it
// is stored. Where the cut forms run out (past 99), the base gives up
// characters to the number, so the search always ends.
template <typename IsTaken>
std::string NumberedKeyCode(const std::string& code, IsTaken isTaken) {
  const std::string base =
      code.size() >= static_cast<std::size_t>(kKeyWidth) ? LeftChars(code, 9) : code;
  for (long long n = 1;; ++n) {
    const std::string number = IntToStr(n);
    const std::string cut = CutToKeyWidth(base + number);
    if (!isTaken(cut)) return cut;
    const std::string fitting =
        LeftChars(base, kKeyWidth - static_cast<int>(number.size())) + number;
    if (!isTaken(fitting)) return fitting;
  }
}

}  // namespace tz
