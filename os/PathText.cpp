#include "os/PathText.h"

#include "text/CodePage.h"

namespace tz {

std::string PathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();  // string() is the ANSI code page with some compilers
  return Utf8ToCp1252(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace tz
