// Os: the few operating-system services the file layer needs, one
// implementation per system (Os_posix.cpp, Os_windows.cpp), chosen at build time.
//
// Failures come back as std::error_code: errno values in the generic category
// on POSIX, Windows error codes in the system category on Windows. Nothing
// here throws or builds messages; the callers add the file and the Spanish.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tz::os {

// An open file. Opens made through LockedOpen exclude each other as a table's
// readers and writers must: shared opens coexist, an exclusive one excludes
// every other open, in this process or another (on Windows through share modes,
// which other Windows programs such as ZarboWin respect too). Every open lets
// the file be renamed or deleted while it is held.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept : handle_(other.handle_), writable_(other.writable_) {
    other.handle_ = -1;
  }
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      writable_ = other.writable_;
      other.handle_ = -1;
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file read-write, or read-only where writing is refused.
  static std::error_code LockedOpen(const std::filesystem::path& file, bool exclusive, File& out);
  // Creates a file that must not exist yet, for writing.
  static std::error_code CreateNew(const std::filesystem::path& file, File& out);
  // Holds a folder so that no other holder can have it at the same time (two
  // conversions in one work directory). On Windows a lock file inside it,
  // deleted when released.
  static std::error_code LockFolder(const std::filesystem::path& folder, File& out);

  bool IsOpen() const { return handle_ != -1; }
  bool Writable() const { return writable_; }
  void Close();

  // Reads up to `size` bytes at `offset`; `done` < size only at the end of the file.
  std::error_code ReadAt(std::uint64_t offset, void* data, std::size_t size,
                         std::size_t& done) const;
  std::error_code WriteAt(std::uint64_t offset, const void* data, std::size_t size) const;
  std::error_code Size(std::uint64_t& size) const;
  std::error_code Truncate(std::uint64_t size) const;
  std::error_code Flush() const;  // to the disk, not only to the system

  // Turns a shared open exclusive and back; false when another open forbids it.
  bool TryExclusive();
  void BackToShared();

  // Gives the file the permissions of `model` where the system has such a thing.
  void CopyPermissionsFrom(const std::filesystem::path& model) const;

 private:
  std::intptr_t handle_ = -1;
  bool writable_ = false;
};

// Whether a failed LockedOpen or LockFolder means that another holder has the file.
bool IsHeldByAnother(const std::error_code& error);

// Renames `from` to `to`, replacing a file there, and makes the rename reach
// the disk before returning.
std::error_code MoveReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Deletes a file, read-only or not; one still open elsewhere goes once the
// last holder lets go.
std::error_code RemoveFile(const std::filesystem::path& file);

// Makes a file's content and its entry in its folder reach the disk.
std::error_code FlushFile(const std::filesystem::path& file);
// Makes the entries of a folder (files created, renamed, deleted) reach the
// disk. Where the system carries them with each file's flush and write-through
// move, there is nothing left to do.
std::error_code FlushFolder(const std::filesystem::path& folder);

// Gives `file` the mode (POSIX) or the read-only attribute (Windows) of
// `model`, so that a replaced file stays as protected as the one it replaces.
void CopyProtection(const std::filesystem::path& model, const std::filesystem::path& file);

// Ends the process at once, as a kill would: no unwinding, no buffers
// flushed, no handler run.
[[noreturn]] void EndProcessAtOnce(int exitCode);

// The Wine prefix whose drive_c is C:\ for the Windows programs ($WINEPREFIX,
// else ~/.wine); empty on Windows itself, where C:\ is the real drive.
std::filesystem::path WinePrefix();

// Hands memory freed in the middle of the heap back to the system, so that a
// large document's released parts do not count against the run's peak.
void ReturnFreedMemory();

// A number that no other running process shares, for temporary names.
unsigned long ProcessId();

// The moment in local time.
std::tm LocalTime(std::time_t moment);

// The user's regional short date and long time of `moment` as Windows-1252
// text, from the named locale (empty: the user's own); empty when the locale
// gives no regional form.
std::string RegionalDateTime(std::time_t moment, const std::string& localeName);

// std::errc value matching a system error code, or 0 when none matches;
// lets messages say "no hay permiso" for EACCES and ERROR_ACCESS_DENIED alike.
int PortableErrno(const std::error_code& error);
// The system's own text for an error, as Windows-1252.
std::string SystemMessage(const std::error_code& error);

// Readies the console for the batch tool's UTF-8 output and returns the
// command-line arguments as UTF-8, whatever the system's code page.
std::vector<std::string> PrepareConsole(int argc, char** argv);

}  // namespace tz::os
