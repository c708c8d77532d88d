// FileReplacement: new files put in place of old ones, all together or not at all.
//
// Each new file is staged first: written beside its target (or, for a table
// built in a staging folder, adopted where it lies on the same volume) and
// flushed to disk. Commit then moves the old files aside, the new ones in, and
// drops the old ones. When a step fails, every move done so far is undone in
// reverse and tz::Error names the file; a set destroyed before Commit removes
// what it staged and changes nothing. A set of one file written by Stage is put
// in place by a single rename, so readers see the old content or the new one.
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

  // A file already written and flushed (`ready`, on the target's volume) takes
  // the place of `target`; the files in `replaced` (the target's other letter
  // cases, its index) go with the commit. Ownership of `ready` passes to the set.
  void Adopt(const std::filesystem::path& ready, const std::filesystem::path& target,
             std::vector<std::filesystem::path> replaced);

  // Puts every staged file in place; all or nothing.
  void Commit();

 private:
  struct Entry {
    std::filesystem::path staged, target;
    std::vector<std::filesystem::path> replaced;  // regular files that go
    std::string failure;                          // empty: name the move
    bool written;                                 // by Stage, not adopted
  };
  void Discard();

  std::vector<Entry> entries_;
};

// The one-file case: `target` holds `bytes` afterwards, or is unchanged and
// tz::Error says "<failure>: <reason>.".
void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes,
                        const std::string& failure);

}  // namespace tz
