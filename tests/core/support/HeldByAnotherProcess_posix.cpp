// test::HeldByAnotherProcess: a forked child holding a flock, on POSIX only
// (the Windows tests hold tables from another Windows process instead).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tz::test {

HeldByAnotherProcess::HeldByAnotherProcess(const fs::path& file, bool exclusive) {
  int ready[2], release[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe");
  if (::pipe(release) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    throw std::runtime_error("pipe");
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    const int fd = ::open(file.c_str(), O_RDONLY);
    const int how = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const char ok = fd >= 0 && ::flock(fd, how) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    char c;
    (void)!::read(release[0], &c, 1);  // returns when the parent closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  if (pid < 0) {
    ::close(ready[0]);
    ::close(release[1]);
    throw std::runtime_error("fork");
  }
  pid_ = pid;
  release_ = release[1];
  char ok = 'n';
  (void)!::read(ready[0], &ok, 1);
  ::close(ready[0]);
  if (ok != 'y') {
    Release();
    throw std::runtime_error("another process could not lock " + file.string());
  }
}

void HeldByAnotherProcess::Release() {
  if (pid_ <= 0) return;
  ::close(release_);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace tz::test
