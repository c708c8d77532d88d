// TableStore: the work tables of one run, replaced all at once or not at all.
//
// A run creates the tables it rebuilds in a staging folder inside the work
// directory and opens them there; tables it does not create are opened in the
// work directory itself. Commit puts every created table in place of the old
// one (its .DBF and .MDX files, in any letter case, go), together with any
// file staged beside it elsewhere (the run's output document). A run that fails
// before or during Commit leaves the work directory and those files exactly as
// they were, byte for byte.
//
// A created table stays open between one Open's close and the next Open, with
// its rows and indexes in memory, and is written once, at Commit (or when
// PathOf asks for it), instead of being written and read again by every step.
//
// The staging folder is "~transzarbo-<process>-<n>" inside the work directory.
// Commit records its moves in the journal "~transzarbo.journal" there first
// (os/CommitJournal.h). A run that was killed leaves its folder behind, and
// its journal when the kill came in the middle of the moves; the next store
// that takes the work directory's lock first undoes that commit, then removes
// such folders, since no live conversion can own one while the lock is held.
// While a journal stays (its commit cannot be undone), no folder is removed:
// one may hold the only copy of an old table.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/DbfTable.h"
#include "os/FileLock.h"
#include "os/FileReplacement.h"
#include "zarbowin/WorkTables.h"

namespace tz {

class TableStore {
 public:
  explicit TableStore(std::filesystem::path workDir);
  ~TableStore();  // discards the staging folder and the staged files
  TableStore(const TableStore&) = delete;
  TableStore& operator=(const TableStore&) = delete;

  const std::filesystem::path& WorkDir() const { return workDir_; }

  // Undoes the commit that a run killed in `workDir` left half done, if there
  // is one, before anything in the folder is read. Throws tz::Error when the
  // folder is held by a live conversion or the commit cannot be undone; the
  // message then says where the old tables are.
  static void RecoverWorkDir(const std::filesystem::path& workDir);

  // Creates the table anew, empty, with its layout (replacing an earlier creation in this run).
  void Create(WorkTable table);
  // The run's new version when this run created it (written out first if it is
  // being kept open), otherwise the work directory's.
  std::filesystem::path PathOf(WorkTable table) const;
  bool Exists(WorkTable table) const;
  // A created table is opened exclusively and kept in memory until Commit, so
  // every open of it must be closed before Commit; each Open starts at its first row.
  DbfTable Open(WorkTable table, OpenMode mode) const;

  // Fails with the engine's message when another program holds one of the work
  // directory's tables (an exclusive lock cannot be had). Missing tables pass.
  void CheckNotHeld(const std::vector<WorkTable>& tables);

  // Takes the work directory (undoing an interrupted commit first) and deletes
  // the copies of `target` that killed runs left beside it.
  void ClearLeftoversBeside(const std::filesystem::path& target);

  // Writes `bytes` beside `target` (outside the work directory too) to replace
  // it on Commit; `failure` starts the message of an error about this file.
  void StageFile(const std::filesystem::path& target, std::string_view bytes,
                 const std::string& failure);

  // `message` with the staging folder's paths written as the work directory's,
  // so that messages name the tables the user knows.
  std::string InWorkDirNames(std::string message) const;

  // Puts every created table and staged file in place. All or nothing: on failure the work
  // directory is restored and tz::Error thrown.
  void Commit();

 private:
  std::filesystem::path StagingDir();
  void LockWorkDir();
  static void RemoveLeftoverStaging(const std::filesystem::path& workDir);
  void WriteKept(WorkTable table) const;
  void AbandonKept();

  std::filesystem::path workDir_;
  std::filesystem::path stagingDir_;
  std::set<WorkTable> created_;
  mutable std::map<WorkTable, DbfTable> kept_;  // created tables between two opens
  FileLock workDirLock_;
  FileReplacement replacement_;  // staged files; the tables join it on Commit
};

}  // namespace tz
