/*
 * Builds an earlier state shared by both scenes: school A imported, a first sample solution
 * answered, then a second solution written. Each scene first runs its job whole on a copy to get
 * the new tables (and answer). Then, for k = 1, 2, …, it restores the copy, runs the job killed at
 * step k, and runs a follow-up that recovers and then fails. What that follow-up leaves is
 * compared with the old and new states. The loop ends at the first k the job finishes without
 * being killed, and that k is returned.
 */
#include "support/CommitKillScenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "export/ZarboToItaca.h"
#include "os/PathText.h"
#include "support/TestSupport.h"
#include "tools/lib/SampleSolution.h"
#include "tools/lib/SchoolGenerator.h"
#include "zarbowin/WorkTables.h"

namespace fs = std::filesystem;

namespace tz::test {
namespace {

// Gives the path's UTF-8 bytes in a plain string, the form RunTool's arguments take.
std::string Utf8Path(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Different seeds give different schools; the to-zarbowin scene relies on seeds 1 and 2 differing
// in PROFT.
std::string School(std::uint64_t seed) {
  tools::GeneratorOptions options;
  options.factor = 0.1;
  options.seed = seed;
  return tools::GenerateSchool(options);
}

// The answer without its moment of writing.
std::string Masked(const std::string& answer) {
  // Blanks the export moment's value so that two answers written at different times compare equal
  // when everything else matches.
  static const std::regex moment("fecha_exportacion=\"[^\"]*\"");
  return std::regex_replace(answer, moment, "fecha_exportacion=\"\"");
}

// Only the direct entries of the folder, not its subfolders, in the directory's own order.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  return names;
}

// Nothing of ours in the work folder but tables; beside the answer, only the
// document and the answer.
void ExpectNoLeftovers(const fs::path& work, const fs::path& docs) {
  for (const std::string& name : Names(work)) {
    // A table is a name ending in ".DBF" (case-sensitive) with no '~', ".old" or ".tmp" anywhere.
    // For example, "PROFT.DBF" passes, while "~PROFT.DBF" and "PROFT.tmp.DBF" are reported.
    const bool table = name.size() > 4 && name.substr(name.size() - 4) == ".DBF" &&
                       name.find('~') == std::string::npos &&
                       name.find(".old") == std::string::npos &&
                       name.find(".tmp") == std::string::npos;
    EXPECT_TRUE(table) << "left in the work folder: " << name;
  }
  // An empty path means there is no answer folder to inspect, as for to-zarbowin.
  if (docs.empty()) return;
  for (const std::string& name : Names(docs))
    EXPECT_TRUE(name == "centro.xml" || name == "ResultadoDivavacentro.xml")
        << "left beside the answer: " << name;
}

// Removes the target first because a recursive fs::copy without overwrite options reports an error
// on existing files. This also drops anything a killed run left, so each step starts from exactly
// the earlier state.
void Copy(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// The members are initialised in declaration order, so dir exists before work and docs are built
// from it; all three go when dir is destroyed.
struct Earlier {
  TempDir dir;
  fs::path work = dir / "ztemp";  // school A's tables with SOLUC
  fs::path docs = dir / "docs";   // school A's document and an answer to it
};

// School A imported, ZarboWin's solution, and A answered once.
void MakeEarlier(Earlier& earlier, const RunTool& run) {
  fs::create_directories(earlier.work);
  fs::create_directories(earlier.docs);
  WriteFile(earlier.docs / "centro.xml", School(1));
  // A kill step of 0 lets the run finish.
  const ToolRun imported = run(
      {"to-zarbowin", Utf8Path(earlier.docs / "centro.xml"), "--workdir", Utf8Path(earlier.work)},
      0);
  ASSERT_EQ(imported.exitCode, 0) << imported.output;
  tools::MakeSampleSolution(earlier.work, {});
  const ToolRun answered = run(
      {"to-itaca", Utf8Path(earlier.docs / "centro.xml"), "--workdir", Utf8Path(earlier.work)}, 0);
  ASSERT_EQ(answered.exitCode, 0) << answered.output;
  // ZarboWin's next solution: the next answer differs from this one.
  tools::SolutionOptions everySession;
  everySession.placeAll = true;
  // Written after the answer, so the work folder now holds a solution newer than the answer beside
  // centro.xml.
  tools::MakeSampleSolution(earlier.work, everySession);
}

}  // namespace

int KillEveryStepOfToZarboWin(const RunTool& run) {
  Earlier earlier;
  MakeEarlier(earlier, run);
  // ASSERT failures inside MakeEarlier return only from MakeEarlier, so the scene stops here,
  // returning 0.
  if (::testing::Test::HasFatalFailure()) return 0;
  const fs::path schoolB = earlier.dir / "b.xml";
  WriteFile(schoolB, School(2));
  // Not XML, so the follow-up run fails after its recovery, leaving the folder as recovery made
  // it.
  WriteFile(earlier.dir / "roto.xml", "esto no es XML\n");
  const std::vector<std::string> job = {"to-zarbowin", Utf8Path(schoolB)};

  const TableSet oldSet = ReadSet(earlier.work);
  const fs::path work = earlier.dir / "run";
  Copy(earlier.work, work);
  // The unkilled run's tables become the reference for "wholly new".
  const ToolRun whole = run({job[0], job[1], "--workdir", Utf8Path(work)}, 0);
  EXPECT_EQ(whole.exitCode, 0) << whole.output;
  const TableSet newSet = ReadSet(work);
  EXPECT_NE(oldSet.at("PROFT"), newSet.at("PROFT")) << "the two schools must differ";

  // Every kill step restarts from a fresh copy of the earlier work folder.
  int step = 1;
  for (;; ++step) {
    SCOPED_TRACE("to-zarbowin killed at step " + std::to_string(step));
    Copy(earlier.work, work);
    const ToolRun killed = run({job[0], job[1], "--workdir", Utf8Path(work)}, step);
    // Any exit other than the kill code means step k was never reached: the commit has fewer than
    // k steps.
    if (killed.exitCode != kKilledExitCode) {
      EXPECT_EQ(killed.exitCode, 0) << killed.output;
      // A run that outlives every kill point must produce the same tables as the whole run.
      EXPECT_TRUE(ReadSet(work) == newSet);
      break;
    }
    // The next run recovers, then fails on its document: what it found stays.
    const ToolRun next =
        run({"to-zarbowin", Utf8Path(earlier.dir / "roto.xml"), "--workdir", Utf8Path(work)}, 0);
    EXPECT_EQ(next.exitCode, 1) << next.output;
    EXPECT_NE(next.output.find("XML"), std::string::npos) << next.output;
    const TableSet found = ReadSet(work);
    EXPECT_TRUE(found == oldSet || found == newSet) << "the tables are a mix or incomplete";
    // Steps 1 and 2 must leave the old tables untouched.
    if (step <= 2) {
      EXPECT_TRUE(found == oldSet) << "killed before any table moved";
    }
    // An empty docs path skips the answer-folder check, since to-zarbowin writes no answer.
    ExpectNoLeftovers(work, {});
  }
  return step;
}

int KillEveryStepOfToItaca(const RunTool& run) {
  Earlier earlier;
  MakeEarlier(earlier, run);
  if (::testing::Test::HasFatalFailure()) return 0;
  const fs::path answerName = "ResultadoDivavacentro.xml";
  // Castilian day names: the new DIASHORAST differs from the old one.
  const auto job = [](const fs::path& docs, const fs::path& work) {
    return std::vector<std::string>{"to-itaca",   Utf8Path(docs / "centro.xml"),
                                    "--workdir",  Utf8Path(work),
                                    "--language", "CASTELLANO"};
  };
  const TableSet oldSet = ReadSet(earlier.work);
  const std::string oldAnswer = Masked(ReadFile(earlier.docs / answerName));

  const fs::path work = earlier.dir / "run", docs = earlier.dir / "rundocs";
  Copy(earlier.work, work);
  Copy(earlier.docs, docs);
  const ToolRun whole = run(job(docs, work), 0);
  EXPECT_EQ(whole.exitCode, 0) << whole.output;
  const TableSet newSet = ReadSet(work);
  const std::string newAnswer = Masked(ReadFile(docs / answerName));
  // These differences are needed, or the later old-or-new checks could not tell the two states
  // apart.
  EXPECT_NE(oldSet.at("DIASHORAST"), newSet.at("DIASHORAST"));
  EXPECT_NE(oldAnswer.find("horario_grupo "), std::string::npos);
  EXPECT_NE(oldAnswer, newAnswer) << "the new solution must give another answer";

  int step = 1;
  for (;; ++step) {
    SCOPED_TRACE("to-itaca killed at step " + std::to_string(step));
    Copy(earlier.work, work);
    Copy(earlier.docs, docs);
    const ToolRun killed = run(job(docs, work), step);
    if (killed.exitCode != kKilledExitCode) {
      EXPECT_EQ(killed.exitCode, 0) << killed.output;
      break;
    }
    // The next run recovers, then refuses a template the document lacks.
    std::vector<std::string> next = job(docs, work);
    // The document has no such template, so the follow-up is expected to recover and then exit
    // with 2.
    next.insert(next.end(), {"--template", "NINGUNA"});
    const ToolRun refused = run(next, 0);
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    const TableSet found = ReadSet(work);
    EXPECT_TRUE(found == oldSet || found == newSet) << "the tables are a mix or incomplete";
    if (!fs::exists(docs / answerName)) {
      ADD_FAILURE() << "the answer is gone";
      // Skips the answer and leftover checks for this step and goes on to the next one.
      continue;
    }
    const std::string answer = Masked(ReadFile(docs / answerName));
    EXPECT_TRUE(answer == oldAnswer || answer == newAnswer) << "the answer is neither";
    // The answer must be new exactly when the tables are new, so the two are never left
    // half-committed relative to each other.
    EXPECT_EQ(answer == newAnswer, found == newSet) << "the answer and DIASHORAST disagree";
    ExpectNoLeftovers(work, docs);
  }
  return step;
}

}  // namespace tz::test
