#include "zarbowin/TableStore.h"

#include <atomic>
#include <string>
#include <system_error>
#include <utility>

#include "text/CodePage.h"
#include "text/Error.h"
#include "os/CommitJournal.h"
#include "os/FileLock.h"
#include "os/Os.h"
#include "zarbowin/WorkDirectory.h"
#include "os/PathText.h"
#include "os/SystemError.h"

namespace fs = std::filesystem;

namespace tz {
namespace {

std::string DbfName(WorkTable table) { return TableName(table) + ".DBF"; }

const std::string kStagingPrefix = "~transzarbo-";
const char* const kJournalName = "~transzarbo.journal";

fs::path JournalOf(const fs::path& workDir) { return workDir / kJournalName; }

bool IsThere(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

// A staging folder's files go one by one: a read-only one (a table that was
// read-only, set aside) needs its attribute cleared first on Windows.
void RemoveFolder(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_regular_file(kind)) files.push_back(it->path());
  }
  for (const fs::path& file : files) os::RemoveFile(file);
  std::error_code removal;
  fs::remove_all(dir, removal);
}

// Only folders named as StagingDir names them: "~transzarbo-<digits>-<digits>".
bool IsStagingName(const std::string& name) {
  if (name.rfind(kStagingPrefix, 0) != 0) return false;
  const std::string rest = name.substr(kStagingPrefix.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size()) return false;
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
  return true;
}

std::vector<fs::path> LeftoverStaging(const fs::path& workDir) {
  std::vector<fs::path> leftovers;
  std::error_code ec;
  for (fs::directory_iterator it(workDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_symlink(kind) || !it->is_directory(kind)) continue;
    const std::u8string name = it->path().filename().u8string();  // string() may throw on Windows
    if (IsStagingName(std::string(name.begin(), name.end()))) leftovers.push_back(it->path());
  }
  return leftovers;
}

}  // namespace

TableStore::TableStore(fs::path workDir) : workDir_(std::move(workDir)) {}

TableStore::~TableStore() {
  AbandonKept();
  // A journal left by a commit that could not be undone needs this folder's old tables.
  if (!stagingDir_.empty() && !IsThere(JournalOf(workDir_))) RemoveFolder(stagingDir_);
}

void TableStore::RecoverWorkDir(const fs::path& workDir) {
  const bool journal = IsThere(JournalOf(workDir));
  if (!journal && LeftoverStaging(workDir).empty()) return;
  FileLock lock;
  try {
    lock = FileLock::AcquireFolder(workDir);
  } catch (const Error&) {
    // A live conversion owns the folders; its half-done commit is its own.
    if (journal) throw;
    return;
  }
  RecoverInterruptedCommit(JournalOf(workDir));
  RemoveLeftoverStaging(workDir);
}

void TableStore::LockWorkDir() {
  if (workDirLock_.Held()) return;
  workDirLock_ = FileLock::AcquireFolder(workDir_);
  RecoverInterruptedCommit(JournalOf(workDir_));
  RemoveLeftoverStaging(workDir_);
}

void TableStore::RemoveLeftoverStaging(const fs::path& workDir) {
  if (IsThere(JournalOf(workDir))) return;
  // Best effort: a leftover that cannot go now is tried again by the next run.
  for (const fs::path& leftover : LeftoverStaging(workDir)) RemoveFolder(leftover);
}

std::string TableStore::InWorkDirNames(std::string message) const {
  if (stagingDir_.empty()) return message;
  const std::string staging = PathText(stagingDir_);
  const std::string work = PathText(workDir_);
  // An old table set aside is named where it really is: in the staging folder.
  const auto setAside = [&message](std::size_t from) {
    const std::size_t end = message.find_first_of(" :;,()'\"\r\n", from);
    return message.substr(from, end == std::string::npos ? end : end - from).find(".old") !=
           std::string::npos;
  };
  for (std::size_t at = message.find(staging); at != std::string::npos;) {
    if (setAside(at + staging.size())) {
      at = message.find(staging, at + staging.size());
      continue;
    }
    message.replace(at, staging.size(), work);
    at = message.find(staging, at + work.size());
  }
  return message;
}

fs::path TableStore::StagingDir() {
  if (stagingDir_.empty()) {
    LockWorkDir();
    std::error_code ec;
    static std::atomic<int> counter{0};
    fs::path dir = workDir_ / ("~transzarbo-" + std::to_string(os::ProcessId()) + "-" +
                               std::to_string(counter++));
    fs::create_directory(dir, ec);
    if (ec)
      throw Error("No se puede escribir en la carpeta de trabajo " + PathText(workDir_) + ": " +
                  SystemErrorText(ec) + ".");
    stagingDir_ = dir;
  }
  return stagingDir_;
}

void TableStore::AbandonKept() {
  for (auto& [table, kept] : kept_) kept.Abandon();
  kept_.clear();
}

void TableStore::WriteKept(WorkTable table) const {
  const auto kept = kept_.find(table);
  if (kept == kept_.end()) return;
  DbfTable closing = std::move(kept->second);
  kept_.erase(kept);
  closing.Close();
}

void TableStore::Create(WorkTable table) {
  if (const auto kept = kept_.find(table); kept != kept_.end()) {
    kept->second.Abandon();
    kept_.erase(kept);
  }
  const fs::path dir = StagingDir();
  DeleteTableFiles(dir, TableName(table));
  DbfTable::Create(dir / DbfName(table), LayoutOf(table).fields);
  created_.insert(table);
}

fs::path TableStore::PathOf(WorkTable table) const {
  if (created_.count(table)) {
    WriteKept(table);
    return stagingDir_ / DbfName(table);
  }
  return FindFileNoCase(workDir_, DbfName(table));
}

bool TableStore::Exists(WorkTable table) const {
  if (created_.count(table)) return true;  // staged by Create, perhaps held in memory
  std::error_code ec;
  return fs::exists(PathOf(table), ec);
}

DbfTable TableStore::Open(WorkTable table, OpenMode mode) const {
  DbfTable t;
  if (!created_.count(table)) {
    t.Open(PathOf(table), mode, Writes::Through);
    return t;
  }
  // The run's own tables are seen by nobody else until Commit: they stay in
  // memory, and each close hands the table back here for the next step.
  if (const auto kept = kept_.find(table); kept != kept_.end()) {
    t = std::move(kept->second);
    kept_.erase(kept);
    t.First();
  } else {
    t.Open(stagingDir_ / DbfName(table), mode, Writes::AtClose);
  }
  t.KeepOnClose(
      [this, table](DbfTable&& closed) { kept_.insert_or_assign(table, std::move(closed)); });
  return t;
}

void TableStore::CheckNotHeld(const std::vector<WorkTable>& tables) {
  LockWorkDir();
  for (WorkTable table : tables) {
    for (const fs::path& file : CaseVariants(workDir_, DbfName(table)))
      FileLock::Acquire(file, /*exclusive=*/true);
  }
}

void TableStore::ClearLeftoversBeside(const fs::path& target) {
  LockWorkDir();  // a journal may still name the copies beside the target
  RemoveLeftoversBeside(target);
}

void TableStore::StageFile(const fs::path& target, std::string_view bytes,
                           const std::string& failure) {
  replacement_.Stage(target, bytes, failure);
}

void TableStore::Commit() {
  // Tables kept open between steps are written first; a failed write fails the commit.
  while (!kept_.empty()) WriteKept(kept_.begin()->first);

  // Hold every old table exclusively while it is swapped, so no other program
  // reads a table of the old set next to one of the new.
  std::vector<FileLock> locks;
  for (WorkTable table : created_)
    for (const fs::path& file : CaseVariants(workDir_, DbfName(table)))
      locks.push_back(FileLock::Acquire(file, /*exclusive=*/true));

  for (WorkTable table : created_) {
    std::vector<fs::path> old;
    for (const char* extension : {".DBF", ".MDX"})
      for (const fs::path& file : CaseVariants(workDir_, TableName(table) + extension))
        old.push_back(file);
    replacement_.Adopt(stagingDir_ / DbfName(table), workDir_ / DbfName(table), std::move(old));
  }
  created_.clear();
  replacement_.Commit(JournalOf(workDir_));
}

}  // namespace tz
