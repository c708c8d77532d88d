// POSIX side of Os.h: flock for table and folder locks, pread/pwrite, fsync.
#include "os/Os.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "text/CodePage.h"

namespace tz::os {
namespace {

// Reads errno into the generic category, so it must run right after the failing call, before
// anything else can change errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// Opens the path only to fsync it, then closes it. An empty path stands for the current folder:
// the parent of a bare name such as "a.txt" is empty. Only a failed open or a failed fsync is
// reported; the result of close is not checked.
std::error_code FlushOpened(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return LastError();
  std::error_code error;
  if (::fsync(fd) != 0) error = LastError();
  ::close(fd);
  return error;
}

}  // namespace

File::~File() { Close(); }

// Drops the flock lock, then closes. Setting the handle back to -1 makes a second Close, and the
// destructor after it, do nothing.
void File::Close() {
  if (handle_ >= 0) {
    ::flock(Fd(handle_), LOCK_UN);
    ::close(Fd(handle_));
    handle_ = -1;
  }
}

std::error_code File::LockedOpen(const std::filesystem::path& file, bool exclusive, File& out) {
  out.Close();
  // writable_ is set from this first attempt, so a file that falls back to a read-only open stays
  // non-writable. Only permission and read-only-volume errors lead to the retry; any other error,
  // such as ENOENT, is returned as it is.
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  out.writable_ = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastError();
  out.handle_ = fd;
  // With LOCK_NB a conflicting holder makes flock fail at once with EWOULDBLOCK instead of
  // waiting, which IsHeldByAnother recognises. The descriptor is closed, so a failed open leaves
  // `out` not open.
  if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const std::error_code error = LastError();
    out.Close();
    return error;
  }
  return {};
}

std::error_code File::CreateNew(const std::filesystem::path& file, File& out) {
  out.Close();
  // With O_EXCL a name already taken fails with EEXIST, and Stage retries with a new name on that
  // error. The 0666 mode is reduced by the umask. No lock is taken on the new file.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return LastError();
  out.handle_ = fd;
  out.writable_ = true;
  return {};
}

std::error_code File::LockFolder(const std::filesystem::path& folder, File& out) {
  out.Close();
  // O_DIRECTORY makes a path that is not a folder fail with ENOTDIR; the exclusive flock is then
  // taken on the folder's own descriptor.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  out.handle_ = fd;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const std::error_code error = LastError();
    out.Close();
    return error;
  }
  return {};
}

std::error_code File::ReadAt(std::uint64_t offset, void* data, std::size_t size,
                             std::size_t& done) const {
  done = 0;
  // pread may return fewer bytes than asked, so it is repeated, and EINTR is retried. A return of
  // 0 is the end of the file. Example: a 10-byte file read at offset 8 with size 4 gives done = 2.
  while (done < size) {
    const ssize_t n = ::pread(Fd(handle_), static_cast<char*>(data) + done, size - done,
                              static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code File::WriteAt(std::uint64_t offset, const void* data, std::size_t size) const {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(Fd(handle_), static_cast<const char*>(data) + done, size - done,
                               static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    // A write of zero bytes is reported as a full disk, so the loop cannot spin forever.
    if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code File::Size(std::uint64_t& size) const {
  struct stat info {};
  if (::fstat(Fd(handle_), &info) != 0) return LastError();
  size = static_cast<std::uint64_t>(info.st_size);
  return {};
}

std::error_code File::Truncate(std::uint64_t size) const {
  if (::ftruncate(Fd(handle_), static_cast<off_t>(size)) != 0) return LastError();
  return {};
}

std::error_code File::Flush() const {
  if (::fsync(Fd(handle_)) != 0) return LastError();
  return {};
}

bool File::TryExclusive() {
  if (::flock(Fd(handle_), LOCK_EX | LOCK_NB) == 0) return true;
  // flock may drop the shared lock on a failed conversion; take it back.
  ::flock(Fd(handle_), LOCK_SH | LOCK_NB);
  return false;
}

// flock converts the exclusive lock to shared in place; the result is ignored.
void File::BackToShared() { ::flock(Fd(handle_), LOCK_SH | LOCK_NB); }

void File::CopyPermissionsFrom(const std::filesystem::path& model) const {
  struct stat old {};
  // A missing model, or one that is not a regular file, leaves the mode given at creation. The
  // mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
  if (::stat(model.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(Fd(handle_), old.st_mode & 07777);
}

bool IsHeldByAnother(const std::error_code& error) {
  // The error category is not checked; only the value is compared.
  return error.value() == EWOULDBLOCK || error.value() == EAGAIN;
}

std::error_code MoveReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  // The rename is done; a folder that cannot be flushed only delays it on disk.
  FlushFolder(to.parent_path());
  // The source folder is flushed only when the move leaves it, so that the removed entry also
  // reaches the disk.
  if (from.parent_path() != to.parent_path()) FlushFolder(from.parent_path());
  return {};
}

std::error_code RemoveFile(const std::filesystem::path& file) {
  // unlink removes only the name; the data stays while any descriptor is open. A read-only mode
  // does not stop it, because the right to delete comes from the folder.
  if (::unlink(file.c_str()) != 0) return LastError();
  return {};
}

// A new file's entry lives in its folder, which fsync of the file leaves out.
std::error_code FlushFile(const std::filesystem::path& file) {
  if (const std::error_code error = FlushOpened(file, O_RDONLY)) return error;
  return FlushFolder(file.parent_path());
}

std::error_code FlushFolder(const std::filesystem::path& folder) {
  return FlushOpened(folder, O_RDONLY | O_DIRECTORY);
}

void CopyProtection(const std::filesystem::path& model, const std::filesystem::path& file) {
  struct stat old {};
  if (::stat(model.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ::chmod(file.c_str(), old.st_mode & 07777);
}

void EndProcessAtOnce(int exitCode) { ::_exit(exitCode); }

std::filesystem::path WinePrefix() {
  // A non-empty WINEPREFIX wins. Otherwise the prefix is $HOME/.wine, or ./.wine when HOME is
  // unset or empty.
  if (const char* wine = std::getenv("WINEPREFIX"); wine && *wine) return wine;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".wine";
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);  // glibc gives back only the heap's top by itself
#endif
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  return local;
}

// A quota reached is a full disk to the user.
int PortableErrno(const std::error_code& error) {
  // POSIX codes are already errno values, so only EDQUOT needs mapping; every other value passes
  // through unchanged.
  return error.value() == EDQUOT ? ENOSPC : error.value();
}

std::string SystemMessage(const std::error_code& error) {
  // The strerror text is treated as UTF-8 and converted to Windows-1252 for the program's
  // messages.
  return Utf8ToCp1252(std::strerror(error.value()));
}

}  // namespace tz::os
