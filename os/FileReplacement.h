// FileReplacement: new files put in place of old ones, all together or not at all.
//
// Each new file is staged first: written beside its target (or, for a table
// built in a staging folder, adopted where it lies on the same volume). Commit
// flushes every staged file to disk, writes the journal that names every move
// (CommitJournal.h), moves the old files aside and the new ones in, marks the
// journal done, drops the old files and removes the journal. When a step
// fails, every move done so far is undone in reverse and tz::Error names the
// file; when an undo fails too, the journal and every file stay for the next
// run's recovery and the message says where each old file is. A set destroyed
// before Commit removes what it staged and changes nothing. A set of one file
// written by Stage is put in place by a single rename, so readers see the old
// content or the new one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tz {

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();  // removes what was staged and not committed
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Writes `bytes` to a new file beside `target` and flushes it. `failure`
  // starts the message of any error about this file ("No se puede guardar el
  // documento X"); the system's reason follows it. An existing target keeps
  // its permissions.
  void Stage(const std::filesystem::path& target, std::string_view bytes,
             const std::string& failure);

  // A file already written (`ready`, on the target's volume) takes the place
  // of `target`; the files in `replaced` (the target's letter cases, its
  // index) go with the commit, and the first that bears the target's name
  // lends the new file its protection. Ownership of `ready` passes to the set.
  void Adopt(const std::filesystem::path& ready, const std::filesystem::path& target,
             std::vector<std::filesystem::path> replaced);

  // Puts every staged file in place; all or nothing. A set of more than one
  // file records its moves in `journal` first, when one is given.
  void Commit(const std::filesystem::path& journal = {});

 private:
  struct Entry {
    std::filesystem::path staged, target;
    std::vector<std::filesystem::path> replaced;  // regular files that go
    std::string failure;                          // empty: "No se puede sustituir la tabla"
    bool written;                                 // by Stage, not adopted
  };
  void Discard();
  void FlushStaged();

  std::vector<Entry> entries_;
};

// Deletes what killed runs left beside `target`: the new and the old copies
// that Stage and Commit name "<target>.tmp<process>_<n>" and
// "<target>.old<process>_<n>". Only once no journal names them any more.
void RemoveLeftoversBeside(const std::filesystem::path& target);

// The one-file case: `target` holds `bytes` afterwards, or is unchanged and
// tz::Error says "<failure>: <reason>.".
void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes,
                        const std::string& failure);

}  // namespace tz
