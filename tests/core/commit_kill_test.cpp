// A run killed at any step of its commit, on Linux: the tests' build of the
// batch tool ends itself there (_exit), and the next run must find the tables
// and the answer wholly old or wholly new, with nothing of the killed run left.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/CommitKillScenes.h"

namespace tz {
namespace {

test::ToolRun RunKillable(const std::vector<std::string>& args, int killAtStep) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    if (killAtStep > 0)
      ::setenv("TZ_KILL_AT_COMMIT_STEP", std::to_string(killAtStep).c_str(), 1);
    else
      ::unsetenv("TZ_KILL_AT_COMMIT_STEP");
    std::vector<char*> argv{const_cast<char*>(TZ_KILLABLE_TOOL)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(TZ_KILLABLE_TOOL, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  test::ToolRun run;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
    run.output.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return run;
}

TEST(CommitKill, ToZarboWinKilledAtEveryStep) {
  const int steps = test::KillEveryStepOfToZarboWin(RunKillable);
  // Seven tables: flush, journal, 14 moves, done, 7 deletions, journal removed.
  EXPECT_EQ(steps, 26);
}

TEST(CommitKill, ToItacaKilledAtEveryStep) {
  const int steps = test::KillEveryStepOfToItaca(RunKillable);
  // DIASHORAST and the answer: flush, journal, 4 moves, done, 2 deletions, journal removed.
  EXPECT_EQ(steps, 11);
}

}  // namespace
}  // namespace tz
