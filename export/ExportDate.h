// The moment of writing as the document's `fecha_exportacion` carries it:
// the date in the user's short date form, one blank, the time in the long time
// form, both from the user's regional settings (LC_TIME; on Windows the locale API).
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace tz {

// Where the driver takes "now" from; tests give a fixed moment.
using ExportClock = std::function<std::time_t()>;
std::time_t SystemNow();

// The moment in local time, as Windows-1252 text, in the short date and long
// time forms of the locale `localeName` (empty: the environment's, as LC_ALL,
// LC_TIME and LANG select it; on Windows a locale name such as "es-ES", empty
// for the user's own). The C / POSIX locale has no regional form (its
// month-first date is nobody's choice), and neither has a locale that is not
// installed: both give "dd/mm/yyyy hh:mm:ss".
std::string ExportDateText(std::time_t moment, const std::string& localeName = "");

}  // namespace tz
