#include "import/Steps.h"

namespace tz {

// Short names fit as they are; longer ones become their initials.
std::string LongCode(const std::string& name) {
  if (name.size() <= 11) return UpperAscii(LeftChars(name, 10));
  return UpperAscii(LeftChars(name, 1) + WordInitials(name));
}

}  // namespace tz
