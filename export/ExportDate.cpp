/*
 * Formats a moment for fecha_exportacion: the system's regional date and time when they give any
 * text, else local time in the fixed form dd/mm/yyyy hh:mm:ss.
 */
#include "export/ExportDate.h"

#include <array>

#include "os/Os.h"

namespace tz {

std::time_t SystemNow() { return std::time(nullptr); }

std::string ExportDateText(std::time_t moment, const std::string& localeName) {
  std::string text = os::RegionalDateTime(moment, localeName);
  if (!text.empty()) return text;
  const std::tm local = os::LocalTime(moment);
  std::array<char, 64> buffer{};
  const std::size_t length =
      std::strftime(buffer.data(), buffer.size(), "%d/%m/%Y %H:%M:%S", &local);
  return std::string(buffer.data(), length);
}

}  // namespace tz
