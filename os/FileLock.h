// FileLock: a whole file held the way table opens exclude each other.
//
// Shared holds coexist; an exclusive hold excludes every other one, in this
// process (another open) or in another program. Attempts never wait. The
// lock owns the open file, through which the table engine reads and writes.
#pragma once

#include <filesystem>
#include <string>

#include "os/Os.h"

namespace tz {

class FileLock {
 public:
  FileLock() = default;

  // Opens the file (read-write when possible, else read-only) and locks it.
  // Throws tz::Error when the file cannot be opened or another holder forbids the lock.
  static FileLock Acquire(const std::filesystem::path& file, bool exclusive);

  // An exclusive lock on a folder itself, so that two conversions never work in
  // the same work directory at once. Throws tz::Error when another one holds it.
  static FileLock AcquireFolder(const std::filesystem::path& folder);

  // Changes the lock in place; returns false when another holder forbids it.
  bool Upgrade();    // to exclusive
  void Downgrade();  // to shared

  const os::File& File() const { return file_; }
  bool Held() const { return file_.IsOpen(); }
  bool Writable() const { return file_.Writable(); }
  bool Exclusive() const { return exclusive_; }
  void Release();

 private:
  os::File file_;
  bool exclusive_ = false;
};

// The message for a table that another program holds open.
std::string HeldByAnotherProgramMessage(const std::filesystem::path& file);

}  // namespace tz
