// A run killed at any step of its commit, under Windows: the tests' build of
// transzarbo.exe ends itself there with TerminateProcess, and the next run
// must find the tables and the answer wholly old or wholly new, with nothing
// of the killed run left. Also: a missing DIASHORAST stops the way to ITACA.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowsProcess.h"
#include "export/ZarboToItaca.h"
#include "os/PathText.h"
#include "support/CommitKillScenes.h"
#include "support/TestSupport.h"
#include "text/CodePage.h"
#include "tools/lib/SampleSolution.h"
#include "tools/lib/SchoolGenerator.h"
#include "import/ItacaToZarbo.h"

namespace fs = std::filesystem;

namespace tz {
namespace {

test::ToolRun RunKillable(const std::vector<std::string>& args, int killAtStep) {
  // The child takes the variable with the rest of the environment.
  ::SetEnvironmentVariableW(L"TZ_KILL_AT_COMMIT_STEP",
                            killAtStep > 0 ? std::to_wstring(killAtStep).c_str() : nullptr);
  std::vector<std::wstring> wide;
  for (const std::string& arg : args) wide.push_back(PathFromUtf8(arg).wstring());
  test::ToolRun run;
  {
    test::WindowsProcess tool(test::TestProgram(L"transzarbo_killable.exe"), wide);
    run.output = tool.ReadAll();
    run.exitCode = tool.Finish();
  }
  ::SetEnvironmentVariableW(L"TZ_KILL_AT_COMMIT_STEP", nullptr);
  return run;
}

TEST(WindowsCommitKill, ToZarboWinKilledAtEveryStep) {
  EXPECT_EQ(test::KillEveryStepOfToZarboWin(RunKillable), 26);
}

TEST(WindowsCommitKill, ToItacaKilledAtEveryStep) {
  EXPECT_EQ(test::KillEveryStepOfToItaca(RunKillable), 11);
}

TEST(WindowsCommitKill, AMissingDiasHorasTStopsTheWayToItacaWithNothingWritten) {
  test::TempDir dir;
  const fs::path work = dir / "ZTEMP";
  fs::create_directory(work);
  const fs::path document = dir / "centro.xml";
  tools::GeneratorOptions options;
  options.factor = 0.1;
  test::WriteFile(document, tools::GenerateSchool(options));
  MainState state;
  state.WorkDir = work;
  test::ScriptedUi importUi;
  importUi.files.push_back(document);
  ASSERT_EQ(RunItacaToZarbo(state, importUi).outcome, JobOutcome::Finished);
  tools::MakeSampleSolution(work, {});
  fs::remove(work / "DIASHORAST.DBF");
  const auto before = test::Snapshot(dir.path());

  test::ScriptedUi ui;
  ui.files.push_back(document);
  EXPECT_EQ(RunZarboToItaca(state, ui).outcome, JobOutcome::Failed);
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0].find("No existe el archivo " + PathText(work / "DIASHORAST.DBF")), 0u)
      << ui.errors[0];
  EXPECT_TRUE(test::Snapshot(dir.path()) == before) << "something was written";
}

}  // namespace
}  // namespace tz
