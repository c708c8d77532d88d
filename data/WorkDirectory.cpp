/*
 * Locates the folder that holds the tables and finds files in it without regard to ASCII letter
 * case. On Windows the folder is fixed. Elsewhere it is ZTEMP under drive_c of the WINEPREFIX
 * folder, else of $HOME/.wine, else of ./.wine. Lookups prefer the exact name and fall back to any
 * entry whose lowercased name matches.
 */
#include "data/WorkDirectory.h"

#include <cstdlib>
#include <system_error>

#include "data/CodePage.h"
#include "data/Error.h"
#include "data/TextHelpers.h"

namespace fs = std::filesystem;

namespace tz {
namespace {

// dir/part, taking an existing entry whose name differs only in letter case.
fs::path ChildNoCase(const fs::path& dir, const std::string& part) {
  return FindFileNoCase(dir, part);
}

}  // namespace

fs::path WorkDirectory() {
#ifdef _WIN32
  return fs::path("C:\\ZTEMP");
#else
  fs::path prefix;
  if (const char* wine = std::getenv("WINEPREFIX"); wine && *wine) {
    prefix = wine;
  } else {
    const char* home = std::getenv("HOME");
    prefix = fs::path(home && *home ? home : ".") / ".wine";
  }
  return ChildNoCase(ChildNoCase(prefix, "drive_c"), "ZTEMP");
#endif
}

bool FileExists(const fs::path& file) {
  std::error_code ec;
  return !file.empty() && fs::is_regular_file(file, ec);
}

std::vector<fs::path> CaseVariants(const fs::path& dir, const std::string& name) {
  std::vector<fs::path> variants;
  std::error_code ec;
  const std::string wanted = LowerAscii(name);
  // A missing or unreadable folder, or an error partway through, ends the scan with whatever was
  // found so far, possibly nothing.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (LowerAscii(it->path().filename().string()) == wanted) variants.push_back(it->path());
  }
  return variants;
}

fs::path FindFileNoCase(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return dir / name;
  const std::vector<fs::path> variants = CaseVariants(dir, name);
  // With several variants, the first in directory order wins; with none, the plain dir/name is
  // returned as a path that does not exist yet.
  return variants.empty() ? dir / name : variants.front();
}

void DeleteTableFiles(const fs::path& dir, const std::string& tableName) {
  for (const char* extension : {".DBF", ".MDX"}) {
    for (const fs::path& file : CaseVariants(dir, tableName + extension)) {
      std::error_code ec;
      fs::remove(file, ec);
      if (ec)
        throw Error("No se puede borrar " + PathText(file) + ": " + SystemErrorText(ec) +
                    ".");
    }
  }
}

}  // namespace tz
