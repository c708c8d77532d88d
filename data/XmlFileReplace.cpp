/*
 * Writes new file content into a fresh temporary file in the target's folder, then renames it over
 * the target. The temporary takes the target's permission bits when the target is a regular file.
 * It is written, fsynced and closed before the rename. On any failure it is unlinked and Error
 * gives a readable reason. Afterwards the folder is fsynced so that the rename itself lasts.
 */
#include "data/XmlFileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "data/CodePage.h"
#include "data/Error.h"

namespace tz {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& target, const std::string& reason) {
  throw Error("No se puede guardar el documento \"" + PathText(target) + "\": " + reason + ".");
}

std::string SystemReason(int code) {
  switch (code) {
    case EACCES: case EPERM: return "no hay permiso para escribir en la carpeta";
    case ENOENT: return "la carpeta no existe";
    case ENOSPC: return "no queda espacio en el disco";
    case EROFS: return "el disco es de solo lectura";
    case EISDIR: return "ya existe una carpeta con ese nombre";
    default: return SystemErrorText(code);
  }
}

// Creates a new file beside the target with a name no other writer uses.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  static std::atomic<unsigned> counter{0};
  // O_EXCL makes open fail with EEXIST on a name already taken; only that case retries with the
  // next counter value, at most 100 times.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target;
    temporary += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // A signal interrupted the call before any byte was written, so it is retried; a partial
      // write advances by n.
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void ReplaceFile(const std::filesystem::path& target, std::string_view bytes) {
  std::filesystem::path temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) Fail(target, SystemReason(errno));

  // An existing document keeps its permissions.
  struct stat old {};
  bool ok = true;
  int code = 0;
  // Only the permission bits are copied; a new target keeps 0666 less the umask.
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    ok = false;
    // errno is saved at once, before close or unlink can overwrite it.
    code = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    Fail(target, SystemReason(code));
  }
  // The rename itself reaches the disk with the folder.
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace tz
