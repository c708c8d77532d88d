// Linked only into the tests' build of the batch tool: with
// TZ_KILL_AT_COMMIT_STEP=k in its environment it ends at once, as a kill
// would, at step k of its commit, with exit code 77.
#include <cstdlib>

#include "os/CommitJournal.h"
#include "os/Os.h"

namespace {

int killAt = 0;

void KillAt(int step) {
  if (step == killAt) tz::os::EndProcessAtOnce(77);
}

const bool installed = [] {
  const char* step = std::getenv("TZ_KILL_AT_COMMIT_STEP");
  killAt = step ? std::atoi(step) : 0;
  if (killAt > 0) tz::SetCommitStepHook(KillAt);
  return true;
}();

}  // namespace
