/*
 * Reads a whole file on POSIX: ReadWholeFile opens it read-only and close-on-exec, ReadOpen sizes
 * a buffer from fstat and fills it, and the descriptor is closed whatever ReadOpen returns. The
 * caller's buffer is replaced only after every byte has arrived.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "os/ReadFile.h"

namespace tz::os {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code ReadOpen(int fd, ByteBuffer& bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return LastError();
  // open() lets a folder through; read() would then fail with a vaguer word.
  if (S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::is_a_directory);
  ByteBuffer read(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  // The size is taken once from fstat, so an empty file skips the loop and yields an empty buffer;
  // a read interrupted by a signal (EINTR) is retried.
  while (done < read.size()) {
    const ssize_t n = ::read(fd, read.data() + done, read.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (n == 0) return std::make_error_code(std::errc::io_error);  // cut while we read it
    done += static_cast<std::size_t>(n);
  }
  bytes = std::move(read);
  return {};
}

}  // namespace

std::error_code ReadWholeFile(const std::filesystem::path& file, ByteBuffer& bytes) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastError();
  const std::error_code error = ReadOpen(fd, bytes);
  ::close(fd);
  return error;
}

}  // namespace tz::os
