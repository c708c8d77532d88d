#include "os/FileReplacement.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "os/CommitJournal.h"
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

namespace {

bool SameNameIgnoringCase(const fs::path& a, const fs::path& b) {
  const fs::path::string_type x = a.filename().native(), y = b.filename().native();
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const auto lower = [](fs::path::value_type c) {
      return c >= 'A' && c <= 'Z' ? fs::path::value_type(c - 'A' + 'a') : c;
    };
    if (lower(x[i]) != lower(y[i])) return false;
  }
  return true;
}

// How a move that failed is told: the file the user knows, and why.
std::string MoveFailure(const std::string& failure, const CommitMove& move,
                        const std::error_code& error) {
  const fs::path& known = move.setsAside ? move.from : move.to;
  const std::string start =
      failure.empty() ? "No se puede sustituir la tabla " + PathText(known) : failure;
  if (os::PortableErrno(error) == EPERM)
    return start +
           ": no hay permiso para moverlo (el archivo está protegido contra cambios o es de otro "
           "usuario)."_cp1252;
  return start + ": " + Reason(error, move.to) + ".";
}

}  // namespace

void FileReplacement::FlushStaged() {
  // What the journal promises must be on disk before it is written: a new
  // file renamed into place after a power cut could otherwise be empty.
  std::vector<fs::path> folders;
  for (const Entry& entry : entries_) {
    if (!entry.written) {
      if (const std::error_code error = os::FlushFile(entry.staged))
        throw Error("No se puede guardar la tabla " + PathText(entry.target) + ": " +
                    Reason(error) + ".");
      for (const fs::path& old : entry.replaced)
        if (SameNameIgnoringCase(old, entry.target)) {
          os::CopyProtection(old, entry.staged);
          break;
        }
    }
    const fs::path folder = entry.staged.parent_path();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  for (const fs::path& folder : folders) os::FlushFolder(folder);
}

void FileReplacement::Commit(const fs::path& journal) {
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

  FlushStaged();
  ReachCommitStep();

  // Old files wait beside the staged ones until every new file is in place.
  std::vector<CommitMove> moves;
  std::vector<const Entry*> movedFor;
  for (const Entry& entry : entries_)
    for (const fs::path& old : entry.replaced) {
      moves.push_back({old, Beside(entry.staged.parent_path() / old.filename(), "old"), true});
      movedFor.push_back(&entry);
    }
  for (const Entry& entry : entries_) {
    moves.push_back({entry.staged, entry.target, false});
    movedFor.push_back(&entry);
  }
  if (!journal.empty()) {
    journal::Write(journal, moves);
    ReachCommitStep();
  }

  std::string failure;
  std::size_t made = 0;
  for (; made < moves.size(); ++made) {
    if (const std::error_code error = os::MoveReplacing(moves[made].from, moves[made].to)) {
      failure = MoveFailure(movedFor[made]->failure, moves[made], error);
      break;
    }
    ReachCommitStep();
  }
  if (failure.empty() && !journal.empty() && !journal::MarkDone(journal))
    failure = "No se puede escribir en la carpeta de trabajo " + PathText(journal.parent_path()) +
              ": no se puede anotar que las tablas ya se han sustituido.";
  if (!failure.empty()) {
    if (const std::string undo = journal::Undo(moves, made); !undo.empty()) {
      // Nothing more may go: the journal and the staged files are what the
      // next run needs to put the old files back.
      entries_.clear();
      throw Error(failure + " Al deshacer el cambio, " + undo +
                  ". Estos archivos anteriores no están en su sitio: "_cp1252 +
                  journal::WhereOldFilesAre(moves) +
                  ". No los borre: la próxima conversión intentará ponerlos en su sitio."_cp1252);
    }
    // A staged file deleted under a journal without the mark would read as moved.
    if (!journal.empty() && !journal::MarkUndone(journal)) journal::Remove(journal);
    Discard();
    if (!journal.empty()) journal::Remove(journal);
    throw Error(failure);
  }
  if (!journal.empty()) ReachCommitStep();

  entries_.clear();
  for (const CommitMove& move : moves)
    if (move.setsAside) {
      os::RemoveFile(move.to);
      ReachCommitStep();
    }
  if (!journal.empty()) {
    journal::Remove(journal);
    ReachCommitStep();
  }
}

void RemoveLeftoversBeside(const fs::path& target) {
  using Native = fs::path::string_type;
  const Native name = target.filename().native();
  // Native names, so that no name is converted (Windows' wide names may not fit the code page).
  const auto ours = [&name](const Native& other) {
    for (const fs::path role : {".tmp", ".old"}) {
      const Native start = name + role.native();
      if (other.size() <= start.size() || other.compare(0, start.size(), start) != 0) continue;
      const Native rest = other.substr(start.size());
      const std::size_t cut = rest.find(fs::path::value_type('_'));
      if (cut == 0 || cut == Native::npos || cut + 1 == rest.size()) continue;
      bool digits = true;
      for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != cut && (rest[i] < '0' || rest[i] > '9')) digits = false;
      if (digits) return true;
    }
    return false;
  };
  std::vector<fs::path> leftovers;
  std::error_code ec;
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_regular_file(kind) && ours(it->path().filename().native()))
      leftovers.push_back(it->path());
  }
  for (const fs::path& leftover : leftovers) os::RemoveFile(leftover);
}

void ReplaceFileContent(const fs::path& target, std::string_view bytes,
                        const std::string& failure) {
  FileReplacement replacement;
  replacement.Stage(target, bytes, failure);
  replacement.Commit();
}

}  // namespace tz
