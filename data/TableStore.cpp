/*
 * Builds new versions of work tables in a private staging folder inside the work folder and swaps
 * them in on Commit. Until Commit, PathOf, Exists and Open resolve a table passed to Create to its
 * staged copy, and every other table to the work folder. Commit locks the old files and moves
 * their DBF and MDX files into the staging "old" folder. It then moves the new files in and undoes
 * every move if one fails. The destructor deletes the staging folder together with those backups.
 */
#include "data/TableStore.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>
#include <utility>

#include "data/CodePage.h"
#include "data/Error.h"
#include "data/FileLock.h"
#include "data/WorkDirectory.h"

namespace fs = std::filesystem;

namespace tz {
namespace {

std::string DbfName(WorkTable table) { return TableName(table) + ".DBF"; }

void RenameOrThrow(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec)
    throw Error("No se puede mover " + PathText(from) + " a " + PathText(to) + ": " +
                SystemErrorText(ec) + ".");
}

}  // namespace

TableStore::TableStore(fs::path workDir) : workDir_(std::move(workDir)) {}

TableStore::~TableStore() {
  if (!stagingDir_.empty()) {
    std::error_code ec;
    // Errors are caught in ec, since a throwing destructor would terminate during unwinding.
    fs::remove_all(stagingDir_, ec);
  }
}

void TableStore::LockWorkDir() {
  if (!workDirLock_.Held()) workDirLock_ = FileLock::AcquireFolder(workDir_);
}

fs::path TableStore::StagingDir() {
  if (stagingDir_.empty()) {
    LockWorkDir();
    std::error_code ec;
    static std::atomic<int> counter{0};
    // The process id and a process-wide counter keep stores in this process or in others from
    // sharing a folder, e.g. "~transzarbo-4120-0", then "-1".
    fs::path dir = workDir_ / ("~transzarbo-" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter++));
    fs::create_directory(dir, ec);
    if (ec)
      throw Error("No se puede escribir en la carpeta de trabajo " + PathText(workDir_) + ": " +
                  SystemErrorText(ec) + ".");
    stagingDir_ = dir;
  }
  return stagingDir_;
}

void TableStore::Create(WorkTable table) {
  const fs::path dir = StagingDir();
  // Removes DBF and MDX files left by an earlier Create of the same table, so a repeated Create
  // starts from an empty table.
  DeleteTableFiles(dir, TableName(table));
  DbfTable::Create(dir / DbfName(table), LayoutOf(table).fields);
  created_.insert(table);
}

fs::path TableStore::PathOf(WorkTable table) const {
  if (created_.count(table)) return stagingDir_ / DbfName(table);
  return FindFileNoCase(workDir_, DbfName(table));
}

bool TableStore::Exists(WorkTable table) const {
  std::error_code ec;
  return fs::exists(PathOf(table), ec);
}

DbfTable TableStore::Open(WorkTable table, OpenMode mode) const {
  DbfTable t;
  t.Open(PathOf(table), mode);
  return t;
}

void TableStore::CheckNotHeld(const std::vector<WorkTable>& tables) {
  LockWorkDir();
  for (WorkTable table : tables) {
    for (const fs::path& file : CaseVariants(workDir_, DbfName(table)))
      FileLock::Acquire(file, /*exclusive=*/true);
  }
}

void TableStore::Commit() {
  if (created_.empty()) return;
  // Hold every old table exclusively while it is swapped, so no other program
  // reads a table of the old set next to one of the new.
  std::vector<FileLock> locks;
  // The locks stay in the vector until Commit returns, covering both loops and any rollback.
  for (WorkTable table : created_)
    for (const fs::path& file : CaseVariants(workDir_, DbfName(table)))
      locks.push_back(FileLock::Acquire(file, /*exclusive=*/true));

  const fs::path backupDir = StagingDir() / "old";
  std::vector<std::pair<fs::path, fs::path>> moved;  // (from, to), to undo in reverse
  try {
    std::error_code ec;
    fs::create_directory(backupDir, ec);
    if (ec) throw Error("No se puede preparar la copia de seguridad en " + PathText(backupDir) + ".");
    for (WorkTable table : created_) {
      // The old .MDX is moved aside too, so it is not left beside the new .DBF.
      for (const char* extension : {".DBF", ".MDX"}) {
        for (const fs::path& old : CaseVariants(workDir_, TableName(table) + extension)) {
          const fs::path to = backupDir / old.filename();
          RenameOrThrow(old, to);
          moved.emplace_back(old, to);
        }
      }
    }
    for (WorkTable table : created_) {
      const fs::path from = stagingDir_ / DbfName(table);
      const fs::path to = workDir_ / DbfName(table);
      RenameOrThrow(from, to);
      moved.emplace_back(from, to);
    }
  } catch (...) {
    // Undoes the moves in reverse order, ignoring errors, then rethrows; created_ stays filled, so
    // PathOf still names the staged files.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      std::error_code ec;
      fs::rename(it->second, it->first, ec);
    }
    throw;
  }
  // Reached only when every rename succeeded; PathOf now looks in the work folder again.
  created_.clear();
}

}  // namespace tz
