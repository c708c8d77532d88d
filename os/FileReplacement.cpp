#include "os/FileReplacement.h"

#include <atomic>
#include <cerrno>
#include <utility>

#include "text/CodePage.h"
#include "text/Error.h"
#include "os/Os.h"
#include "os/PathText.h"
#include "os/SystemError.h"

namespace fs = std::filesystem;

namespace tz {
namespace {

// A name beside `file` that no other writer uses: the process and a counter.
fs::path Beside(const fs::path& file, const char* role) {
  static std::atomic<unsigned> counter{0};
  fs::path name = file;
  name +=
      "." + std::string(role) + std::to_string(os::ProcessId()) + "_" + std::to_string(counter++);
  return name;
}

// Why `target` could not be written; a folder in its place reads as such on
// every system (Windows says only that access is denied).
std::string Reason(const std::error_code& error, const fs::path& target = {}) {
  std::error_code ec;
  if (!target.empty() && fs::is_directory(target, ec))
    return "ya existe una carpeta con ese nombre";
  switch (os::PortableErrno(error)) {
    case EACCES:
    case EPERM:
      return "no hay permiso para escribir en la carpeta";
    case ENOENT:
      return "la carpeta no existe";
    case EISDIR:
      return "ya existe una carpeta con ese nombre";
    default:
      return SystemErrorText(error);
  }
}

bool IsRegularFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

}  // namespace

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
  for (const Entry& entry : entries_) os::RemoveFile(entry.staged);
  entries_.clear();
}

void FileReplacement::Stage(const fs::path& target, std::string_view bytes,
                            const std::string& failure) {
  os::File out;
  fs::path staged;
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    staged = Beside(target, "tmp");
    error = os::File::CreateNew(staged, out);
    if (os::PortableErrno(error) != EEXIST) break;
  }
  if (!error) {
    out.CopyPermissionsFrom(target);
    error = out.WriteAt(0, bytes.data(), bytes.size());
    if (!error) error = out.Flush();
    out.Close();
    if (error) os::RemoveFile(staged);
  }
  if (error) throw Error(failure + ": " + Reason(error) + ".");
  entries_.push_back({staged, target, {}, failure, /*written=*/true});
  if (IsRegularFile(target)) entries_.back().replaced.push_back(target);
}

void FileReplacement::Adopt(const fs::path& ready, const fs::path& target,
                            std::vector<fs::path> replaced) {
  entries_.push_back({ready, target, std::move(replaced), {}, /*written=*/false});
}

void FileReplacement::Commit() {
  // One written file that replaces at most itself: a single rename, never a
  // moment without it. Adopted files (tables) always go the long way: Windows
  // renames a file over another only when nothing holds the old one open, and
  // a run holds its old tables while they are swapped.
  if (entries_.size() == 1 && entries_[0].written &&
      (entries_[0].replaced.empty() ||
       (entries_[0].replaced.size() == 1 && entries_[0].replaced[0] == entries_[0].target))) {
    const Entry& entry = entries_[0];
    if (const std::error_code error = os::MoveReplacing(entry.staged, entry.target)) {
      const std::string message = entry.failure + ": " + Reason(error, entry.target) + ".";
      Discard();
      throw Error(message);
    }
    entries_.clear();
    return;
  }

  // Old files wait beside the staged ones until every new file is in place.
  std::vector<std::pair<fs::path, fs::path>> moved;  // (from, to), undone in reverse
  std::vector<fs::path> aside;
  auto move = [&](const fs::path& from, const fs::path& to, const Entry& entry) {
    if (const std::error_code error = os::MoveReplacing(from, to)) {
      const std::string failure = entry.failure.empty()
                                      ? "No se puede mover " + PathText(from) + " a " + PathText(to)
                                      : entry.failure;
      throw Error(failure + ": " + Reason(error, to) + ".");
    }
    moved.emplace_back(from, to);
  };
  try {
    for (const Entry& entry : entries_) {
      for (const fs::path& old : entry.replaced) {
        const fs::path backup = Beside(entry.staged.parent_path() / old.filename(), "old");
        move(old, backup, entry);
        aside.push_back(backup);
      }
    }
    for (const Entry& entry : entries_) move(entry.staged, entry.target, entry);
  } catch (...) {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
      os::MoveReplacing(it->second, it->first);
    Discard();
    throw;
  }
  entries_.clear();
  for (const fs::path& old : aside) os::RemoveFile(old);
}

void ReplaceFileContent(const fs::path& target, std::string_view bytes,
                        const std::string& failure) {
  FileReplacement replacement;
  replacement.Stage(target, bytes, failure);
  replacement.Commit();
}

}  // namespace tz
