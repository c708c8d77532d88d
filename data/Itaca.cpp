#include "data/Itaca.h"

namespace tz::itaca {

std::string DayLetter(long long day) {
  static const char* const kLetters[] = {"L", "M", "X", "J", "V", "S", "D"};
  if (day < 1 || day > 7) return {};
  return kLetters[day - 1];
}

}  // namespace tz::itaca
