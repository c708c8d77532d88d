// POSIX side of os::RegionalDateTime: the locale's D_FMT and T_FMT.
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdlib>

#include "text/CodePage.h"
#include "os/Os.h"

namespace tz::os {
namespace {

// The LC_TIME locale the environment selects, in the precedence setlocale uses.
std::string EnvironmentTimeLocale() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "C";
}

bool IsPlainCLocale(const std::string& name) {
  return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Owns a locale_t so every way out frees it. The character type comes along
// to tell in which encoding the locale writes its names (AM/PM and the like).
class TimeLocale {
 public:
  explicit TimeLocale(const std::string& name)
      : handle_(newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0))) {}
  ~TimeLocale() {
    if (handle_) freelocale(handle_);
  }
  TimeLocale(const TimeLocale&) = delete;
  TimeLocale& operator=(const TimeLocale&) = delete;
  locale_t get() const { return handle_; }

 private:
  locale_t handle_;
};

}  // namespace

std::string RegionalDateTime(std::time_t moment, const std::string& localeName) {
  const std::string name = localeName.empty() ? EnvironmentTimeLocale() : localeName;
  if (IsPlainCLocale(name)) return {};
  TimeLocale locale(name);
  if (!locale.get()) return {};

  const std::string date = nl_langinfo_l(D_FMT, locale.get());
  const std::string time = nl_langinfo_l(T_FMT, locale.get());
  if (date.empty() || time.empty()) return {};

  const std::tm local = LocalTime(moment);
  std::array<char, 256> buffer{};
  const std::string pattern = date + " " + time;
  const std::size_t length =
      strftime_l(buffer.data(), buffer.size(), pattern.c_str(), &local, locale.get());
  const std::string text(buffer.data(), length);
  const std::string codeset = nl_langinfo_l(CODESET, locale.get());
  return codeset == "UTF-8" ? Utf8ToCp1252(text) : text;
}

}  // namespace tz::os
