/*
 * Wraps os::File locks on a file or a work folder in a FileLock that records whether it holds the
 * lock exclusively. Each failure becomes an Error in Spanish naming the path, told apart into
 * three cases: held by another, not found, or any other system error. Upgrade and Downgrade switch
 * an open lock between shared and exclusive and keep that flag in step.
 */
#include "os/FileLock.h"

#include <cerrno>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "os/PathText.h"
#include "os/SystemError.h"

namespace tz {

void FileLock::Release() {
  file_.Close();
  exclusive_ = false;
}

FileLock FileLock::Acquire(const std::filesystem::path& file, bool exclusive) {
  FileLock lock;
  if (const std::error_code error = os::File::LockedOpen(file, exclusive, lock.file_)) {
    // Tested first, so a lock held elsewhere is reported as another program and not as a system
    // error.
    if (os::IsHeldByAnother(error)) throw Error(HeldByAnotherProgramMessage(file));
    if (os::PortableErrno(error) == ENOENT)
      throw Error("No existe el archivo " + PathText(file) + ".");
    throw Error("No se puede abrir el archivo " + PathText(file) + ": " + SystemErrorText(error) +
                ".");
  }
  lock.exclusive_ = exclusive;
  return lock;
}

FileLock FileLock::AcquireFolder(const std::filesystem::path& folder) {
  FileLock lock;
  if (const std::error_code error = os::File::LockFolder(folder, lock.file_)) {
    if (os::IsHeldByAnother(error))
      throw Error("Otra conversión está trabajando ahora en la carpeta "_cp1252 + PathText(folder) +
                  ". Espere a que termine y vuelva a intentarlo.");
    // ENOTDIR is also read as a missing folder, since some part of the path is not a folder.
    if (const int code = os::PortableErrno(error); code == ENOENT || code == ENOTDIR)
      throw Error("No existe la carpeta de trabajo " + PathText(folder) + ".");
    throw Error("No se puede abrir la carpeta de trabajo " + PathText(folder) + ": " +
                SystemErrorText(error) + ".");
  }
  // A folder lock counts as exclusive, so Upgrade returns true at once and Downgrade goes back to
  // shared.
  lock.exclusive_ = true;
  return lock;
}

bool FileLock::Upgrade() {
  if (exclusive_) return true;
  // When the exclusive lock cannot be taken, exclusive_ stays false.
  if (!file_.TryExclusive()) return false;
  exclusive_ = true;
  return true;
}

void FileLock::Downgrade() {
  // Already shared: nothing to do.
  if (!exclusive_) return;
  file_.BackToShared();
  exclusive_ = false;
}

std::string HeldByAnotherProgramMessage(const std::filesystem::path& file) {
  return "La tabla " + PathText(file) +
         " está abierta por otro programa (por ejemplo ZarboWin). "
         "Ciérrelo y vuelva a intentarlo."_cp1252;
}

}  // namespace tz
