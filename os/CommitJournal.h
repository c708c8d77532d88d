// CommitJournal: the intent of a commit that moves several files, on disk
// before the first move, so that a run killed among the moves is undone by the
// next one.
//
// A commit sets every old file aside, puts every new file in its place, marks
// the journal done, deletes the old files and removes the journal. Each move
// takes a file from a name that exists to one that does not, so whether it was
// made is read from the disk: its source is gone and its destination exists.
// The moves are undone last first, which keeps that true where a new file
// takes the name its old one left (in another letter case too).
//
// Recovery rolls an interrupted commit back to the old files unless the
// journal is marked done: the run that was killed never said it had finished,
// so the files stay as the user last saw them finished. A journal marked done
// has every new file in place; only the deletions are left to finish.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tz {

struct CommitMove {
  std::filesystem::path from, to;
  bool setsAside;  // an old file set aside; otherwise a new file put in place
};

namespace journal {

// Writes the journal and makes it reach the disk; throws tz::Error.
void Write(const std::filesystem::path& file, const std::vector<CommitMove>& moves);
// Records that every move was made, or that every move was undone; false when
// the record did not reach the disk.
bool MarkDone(const std::filesystem::path& file);
bool MarkUndone(const std::filesystem::path& file);
void Remove(const std::filesystem::path& file);

// Undoes, last first, every move among the first `count` that was made.
// Returns an empty text, or why the first move that could not be undone stays
// made; the undoing stops there, so the next attempt finds the same order.
std::string Undo(const std::vector<CommitMove>& moves, std::size_t count);

// "A está en B; C está en D": every old file that is not in its place, and
// where it is.
std::string WhereOldFilesAre(const std::vector<CommitMove>& moves);

}  // namespace journal

// Finishes what an interrupted commit recorded in `file` left: rolls it back,
// or, when it was marked done, deletes the old files. Returns false when there
// is no journal. Throws tz::Error naming every old file not in its place and
// where it is when the moves cannot be undone; the journal then stays for the
// next attempt. The caller must hold the folder, so that no live commit is
// taken for an interrupted one.
bool RecoverInterruptedCommit(const std::filesystem::path& file);

// The fault point of the tests: called after each step of a commit with the
// step's number, counted from 1 over the process's life. No hook is installed
// outside the tests.
using CommitStepHook = void (*)(int step);
void SetCommitStepHook(CommitStepHook hook);
void ReachCommitStep();

}  // namespace tz
