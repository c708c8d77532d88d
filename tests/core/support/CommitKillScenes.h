// The kill at every step of both jobs' commits, for the Linux and the Windows
// test alike: each runs the tests' build of the batch tool its own way.
//
// For each step k the tool runs a job over a copy of an earlier run's work
// folder (and answer), killed at step k; then the next run, one that recovers
// the folder and fails after that, so that what it found stays to be seen:
// every table wholly old or wholly new, the answer old or new and complete and
// new only with the new DIASHORAST, no journal, no staging folder, no stray copy.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tz::test {

struct ToolRun {
  int exitCode = -1;
  std::string output;
};

// Runs the tool with these arguments (UTF-8); `killAtStep` > 0 ends it there.
using RunTool = std::function<ToolRun(const std::vector<std::string>& args, int killAtStep)>;

constexpr int kKilledExitCode = 77;

// Both return the number of steps the job's commit has (the first k that is
// not reached); failures are reported through GoogleTest.
int KillEveryStepOfToZarboWin(const RunTool& run);
int KillEveryStepOfToItaca(const RunTool& run);

}  // namespace tz::test
