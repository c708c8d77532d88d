/*
 * Wraps flock on a descriptor opened for each lock. Acquire locks a file shared or exclusive,
 * AcquireFolder locks a work folder exclusively, and Upgrade and Downgrade convert a held lock in
 * place. Every attempt passes LOCK_NB, so a conflict fails at once instead of waiting. Moves leave
 * the source at -1, so it does not release what it handed over.
 */
#include "data/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/CodePage.h"
#include "data/Error.h"

namespace tz {

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(other.fd_), writable_(other.writable_), exclusive_(other.exclusive_) {
  // Leaves other empty so its destructor does not unlock and close the moved descriptor.
  other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    writable_ = other.writable_;
    exclusive_ = other.exclusive_;
    other.fd_ = -1;
  }
  return *this;
}

void FileLock::Release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

FileLock FileLock::Acquire(const std::filesystem::path& file, bool exclusive) {
  FileLock lock;
  // flock locks belong to the open file description, so each Acquire opens its own descriptor and
  // conflicts even with another open in this process.
  lock.fd_ = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  lock.writable_ = lock.fd_ >= 0;
  // Only permission and read-only errors retry read-only; writable_ is already false in that case.
  if (lock.fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    lock.fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (lock.fd_ < 0) {
    // errno is saved before PathText and the string building can change it.
    const int err = errno;
    if (err == ENOENT) throw Error("No existe el archivo " + PathText(file) + ".");
    throw Error("No se puede abrir el archivo " + PathText(file) + ": " + SystemErrorText(err) + ".");
  }
  // On failure the local lock is destroyed as the exception unwinds, which closes the descriptor.
  if (::flock(lock.fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
    throw Error(HeldByAnotherProgramMessage(file));
  lock.exclusive_ = exclusive;
  return lock;
}

FileLock FileLock::AcquireFolder(const std::filesystem::path& folder) {
  FileLock lock;
  // O_DIRECTORY makes a path that is not a folder fail with ENOTDIR, which is reported as a
  // missing folder.
  lock.fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock.fd_ < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR)
      throw Error("No existe la carpeta de trabajo " + PathText(folder) + ".");
    throw Error("No se puede abrir la carpeta de trabajo " + PathText(folder) + ": " +
                SystemErrorText(err) + ".");
  }
  if (::flock(lock.fd_, LOCK_EX | LOCK_NB) != 0)
    throw Error("Otra conversión está trabajando ahora en la carpeta " + PathText(folder) +
                ". Espere a que termine y vuelva a intentarlo.");
  lock.exclusive_ = true;
  return lock;
}

bool FileLock::Upgrade() {
  if (exclusive_) return true;
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // flock may drop the shared lock on a failed conversion; take it back.
    ::flock(fd_, LOCK_SH | LOCK_NB);
    return false;
  }
  exclusive_ = true;
  return true;
}

void FileLock::Downgrade() {
  if (!exclusive_) return;
  ::flock(fd_, LOCK_SH | LOCK_NB);
  exclusive_ = false;
}

std::string HeldByAnotherProgramMessage(const std::filesystem::path& file) {
  return "La tabla " + PathText(file) +
         " está abierta por otro programa (por ejemplo ZarboWin). "
         "Ciérrelo y vuelva a intentarlo.";
}

}  // namespace tz
