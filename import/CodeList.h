// CodeList: the codes given out by one step, compared ignoring letter case
// (accented letters included), as the room, teacher and group steps need.
#pragma once

#include <string>
#include <unordered_set>

#include "data/Clipper.h"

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

}  // namespace tz
