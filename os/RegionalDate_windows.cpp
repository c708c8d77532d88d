// Windows side of os::RegionalDateTime: the locale's short date and its time
// format (the long time), as the regional settings give them.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "text/CodePage.h"
#include "os/Os.h"
#include "os/Wide.h"

namespace tz::os {

std::string RegionalDateTime(std::time_t moment, const std::string& localeName) {
  const std::tm local = LocalTime(moment);
  SYSTEMTIME when{};
  when.wYear = static_cast<WORD>(local.tm_year + 1900);
  when.wMonth = static_cast<WORD>(local.tm_mon + 1);
  when.wDay = static_cast<WORD>(local.tm_mday);
  when.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  when.wHour = static_cast<WORD>(local.tm_hour);
  when.wMinute = static_cast<WORD>(local.tm_min);
  when.wSecond = static_cast<WORD>(local.tm_sec);

  const std::wstring name = Utf8ToWide(localeName);
  const wchar_t* locale = localeName.empty() ? LOCALE_NAME_USER_DEFAULT : name.c_str();
  wchar_t date[128], time[128];
  if (::GetDateFormatEx(locale, DATE_SHORTDATE, &when, nullptr, date, 128, nullptr) == 0) return {};
  if (::GetTimeFormatEx(locale, 0, &when, nullptr, time, 128) == 0) return {};
  return Utf8ToCp1252(WideToUtf8(std::wstring(date) + L" " + time));
}

}  // namespace tz::os
