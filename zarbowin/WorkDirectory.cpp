/*
 * Finds ZarboWin's work folder and the files in it regardless of letter case, for file systems
 * that tell cases apart. FindFileNoCase tries the exact name, then the first entry CaseVariants
 * lists, and DeleteTableFiles removes every case variant of a table's .DBF and .MDX. A folder that
 * cannot be listed gives no variants rather than an error; only a failed removal throws.
 */
#include "zarbowin/WorkDirectory.h"

#include <system_error>

#include "text/CodePage.h"
#include "text/Error.h"
#include "text/TextHelpers.h"
#include "os/Os.h"
#include "os/PathText.h"
#include "os/SystemError.h"

namespace fs = std::filesystem;

namespace tz {

fs::path WorkDirectory() {
  const fs::path winePrefix = os::WinePrefix();
  // With an empty Wine prefix the path starts at the Windows root; otherwise drive_c is looked up
  // case-insensitively inside the prefix.
  const fs::path driveC =
      winePrefix.empty() ? fs::path("C:\\") : FindFileNoCase(winePrefix, "drive_c");
  return FindFileNoCase(driveC, "ZTEMP");
}

bool FileExists(const fs::path& file) {
  std::error_code ec;
  return !file.empty() && fs::is_regular_file(file, ec);
}

std::vector<fs::path> CaseVariants(const fs::path& dir, const std::string& name) {
  std::vector<fs::path> variants;
  std::error_code ec;
  const std::string wanted = LowerAscii(name);
  // An error stops the listing quietly, so a missing or unreadable folder yields an empty list.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (LowerAscii(it->path().filename().string()) == wanted) variants.push_back(it->path());
  }
  return variants;
}

fs::path FindFileNoCase(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return dir / name;
  const std::vector<fs::path> variants = CaseVariants(dir, name);
  // When several variants exist, directory order decides which comes first, so the choice is not
  // fixed.
  return variants.empty() ? dir / name : variants.front();
}

void DeleteTableFiles(const fs::path& dir, const std::string& tableName) {
  for (const char* extension : {".DBF", ".MDX"}) {
    for (const fs::path& file : CaseVariants(dir, tableName + extension)) {
      std::error_code ec;
      fs::remove(file, ec);
      if (ec)
        throw Error("No se puede borrar " + PathText(file) + ": " + SystemErrorText(ec) + ".");
    }
  }
}

}  // namespace tz
