// FileLock: an OS advisory lock on a whole file, the way table opens exclude each other.
//
// Shared locks coexist; an exclusive lock excludes every other lock, in this
// process (another open) or in another one. Lock attempts never wait.
#pragma once

#include <filesystem>
#include <string>

namespace tz {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens the file (read-write when possible, else read-only) and locks it.
  // Throws tz::Error when the file cannot be opened or another holder forbids the lock.
  static FileLock Acquire(const std::filesystem::path& file, bool exclusive);

  // An exclusive lock on a folder itself, so that two conversions never work in
  // the same work directory at once. Throws tz::Error when another one holds it.
  static FileLock AcquireFolder(const std::filesystem::path& folder);

  // Changes the lock in place; returns false when another holder forbids it.
  bool Upgrade();    // to exclusive
  void Downgrade();  // to shared

  int Fd() const { return fd_; }
  bool Writable() const { return writable_; }
  bool Exclusive() const { return exclusive_; }
  void Release();

 private:
  int fd_ = -1;
  bool writable_ = false;
  bool exclusive_ = false;
};

// The message for a table that another program holds open.
std::string HeldByAnotherProgramMessage(const std::filesystem::path& file);

}  // namespace tz
