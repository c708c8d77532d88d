/*
 * Gives each fuzz process its own scratch folder, named after its pid, under /dev/shm or the temp
 * directory; folders of dead processes are swept the first time it is made, and its own is removed
 * at exit. Reset empties it between inputs. WriteBytes and Snapshot turn a folder into a map from
 * relative path to bytes, so a run's before and after can be compared. Require aborts so libFuzzer
 * keeps the input. FuzzUi answers confirmations from one byte's bits.
 */
#include "FuzzSupport.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "templates/TemplateModel.h"

namespace fs = std::filesystem;

namespace tz::fuzz {

Scratch& Scratch::Get() {
  static Scratch scratch;
  return scratch;
}

namespace {

// libFuzzer ends with _Exit, so the folders of finished processes are swept here.
void RemoveStaleScratch(const fs::path& base) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("tzfuzz-", 0) != 0) continue;
    // Skips the seven characters of "tzfuzz-": "tzfuzz-4321" gives 4321, a name without digits
    // gives 0 and is kept.
    const long pid = std::strtol(name.c_str() + 7, nullptr, 10);
    // Signal 0 only probes; only ESRCH (no such process) removes the folder, so a live or
    // unsignalable owner keeps it.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      fs::remove_all(entry.path(), ec);
  }
}

}  // namespace

Scratch::Scratch() {
  std::error_code ec;
  const fs::path base =
      fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  RemoveStaleScratch(base);
  path_ = base / ("tzfuzz-" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same pid is cleared first.
  fs::remove_all(path_, ec);
  fs::create_directories(path_);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(Scratch::Get().Path(), ignored);
  });
}

fs::path Scratch::Reset(const std::string& name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path(), ec);
  const fs::path dir = path_ / name;
  fs::create_directories(dir);
  return dir;
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(static_cast<bool>(out), "cannot write a scratch file", file.string());
}

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    if (entry.is_directory()) {
      // Folders are kept with a trailing "/" and no bytes, so an added or removed empty folder
      // still changes the snapshot.
      files[name + "/"] = "";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[name] = bytes.str();
  }
  return files;
}

void Require(bool ok, const char* what, const std::string& detail) {
  if (ok) return;
  std::fprintf(stderr, "INVARIANT BROKEN: %s\n%s\n", what, detail.c_str());
  std::abort();
}

bool FuzzUi::Confirm(Question, const std::string&) {
  // Bits are used in turn and wrap after eight: with answers 0b101 the first and third questions
  // get Sí, the ninth reuses bit 0.
  const bool yes = (answers_ >> (asked_ % 8)) & 1;
  ++asked_;
  return yes;
}

TemplateChoice FuzzUi::RunTemplateDialog(TemplateDialogMode mode, const MainState& state,
                                         const XmlDocument& doc) {
  return RunTemplateDialogUnattended(mode, state, doc, *this, std::nullopt, language_);
}

}  // namespace tz::fuzz
