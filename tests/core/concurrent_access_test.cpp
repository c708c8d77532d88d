// Other processes at the work folder: ZarboWin holding a table open, and a
// second instance of this program running the same job at the same time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "text/Cp1252Literal.h"
#include "zarbowin/WorkTables.h"
#include "export/ZarboToItaca.h"
#include "import/ItacaToZarbo.h"
#include "support/SmallSchool.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

namespace fs = std::filesystem;
using test::kSmallSchool;
using test::ReadRows;
using test::ReadSet;
using test::Row;
using test::TableSet;
using test::Snapshot;
using test::TempDir;
using test::WriteFile;

// The small school with something changed in what every work table holds.
std::string Variant() {
  std::string text = kSmallSchool;
  const std::vector<std::pair<std::string, std::string>> changes = {
      {"abreviatura=\"1ESO\"", "abreviatura=\"1ESOX\""},  // CURSOST
      {"nombre=\"1r ESO A\"", "nombre=\"1r ESO X\""},     // GRUPOST
      {"Matemàtiques"_cp1252, "Àlgebra"_cp1252},          // ASIGNOMT, ASIGT
      {"nombre=\"Ana\"", "nombre=\"Xènia\""_cp1252},      // PROFT
      {"nombre=\"Aula 101\"", "nombre=\"Aula X\""},       // AULAT
      {"hora_hasta=\"08:55\"", "hora_hasta=\"08:50\""},   // DIASHORAST
  };
  for (const auto& [from, to] : changes) text.replace(text.find(from), from.size(), to);
  return text;
}

// Which run each table comes from, for the failure message: "ASIGT=A PROFT=B ...".
std::string Origins(const TableSet& now, const TableSet& a, const TableSet& b,
                    const TableSet& earlier) {
  std::string text;
  for (const auto& [name, rows] : now) {
    const char* origin = rows == a.at(name) ? "A" : rows == b.at(name) ? "B" : "?";
    if (earlier.count(name) && rows == earlier.at(name))
      origin = rows == a.at(name) ? "A/antes" : "antes";
    text += name + "=" + origin + " ";
  }
  return text;
}

JobOutcome Import(const fs::path& work, const fs::path& document) {
  MainState state;
  state.WorkDir = work;
  test::ScriptedUi ui;
  ui.files.push_back(document);
  return RunItacaToZarbo(state, ui).outcome;
}

class ConcurrentAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(work_);
    WriteFile(schoolA_, kSmallSchool);
    WriteFile(schoolB_, Variant());
  }

  // A work folder holding the tables of one run over `document`, with a SOLUC.
  void EarlierRun(const fs::path& document) {
    ASSERT_EQ(Import(work_, document), JobOutcome::Finished);
    std::string out;
    ASSERT_EQ(test::RunPython({(test::SourceDir() / "tests/python/make_soluc.py").string(),
                               (work_ / "SOLUC.DBF").string(), "db3",
                               R"([["MAT1","*479",1,1,"1ESOA","GARCA","AU1"]])"},
                              &out),
              0)
        << out;
  }

  TempDir dir_;
  fs::path work_ = dir_ / "ztemp";
  fs::path schoolA_ = dir_ / "centro.xml";
  fs::path schoolB_ = dir_ / "otro centro.xml";
};

TEST_F(ConcurrentAccessTest, ATableHeldByAnotherProcessStopsEitherJobAndChangesNothing) {
  EarlierRun(schoolA_);
  struct Case {
    bool toItaca;
    const char* table;
  };
  const std::vector<Case> cases = {
      {false, "PROFT"},  {false, "ASIGT"},     {false, "DIASHORAST"}, {true, "SOLUC"},
      {true, "GRUPOST"}, {true, "DIASHORAST"}, {true, "ASIGT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.toItaca ? "ZarboWin -> ITACA" : "ITACA -> ZarboWin") + ", " +
                 c.table + " held");
    const auto before = Snapshot(dir_.path());
    MainState state;
    state.WorkDir = work_;
    test::ScriptedUi ui;
    ui.files.push_back(schoolB_);
    JobOutcome outcome;
    {
      test::HeldByAnotherProcess zarbowin(work_ / (std::string(c.table) + ".DBF"));
      outcome = c.toItaca ? RunZarboToItaca(state, ui).outcome : RunItacaToZarbo(state, ui).outcome;
    }
    EXPECT_EQ(outcome, JobOutcome::Failed);
    ASSERT_FALSE(ui.errors.empty());
    EXPECT_NE(ui.errors.back().find("está abierta por otro programa"_cp1252), std::string::npos)
        << ui.errors.back();
    EXPECT_NE(ui.errors.back().find(std::string(c.table) + ".DBF"), std::string::npos)
        << ui.errors.back();
    EXPECT_TRUE(Snapshot(dir_.path()) == before) << "the work folder or the documents changed";
  }
}

// Two instances started together on the same work folder, over two schools:
// afterwards every table opens, and together they are one school's complete
// set (or, when both gave way, the earlier set); no staging folder is left.
// The race is narrow, so it is run many times.
TEST_F(ConcurrentAccessTest, TwoInstancesLeaveOneRunsCompleteSet) {
  TempDir aloneA, aloneB;
  ASSERT_EQ(Import(aloneA.path(), schoolA_), JobOutcome::Finished);
  ASSERT_EQ(Import(aloneB.path(), schoolB_), JobOutcome::Finished);
  const TableSet setA = ReadSet(aloneA.path());
  const TableSet setB = ReadSet(aloneB.path());
  for (WorkTable table : RebuiltTables())
    ASSERT_NE(setA.at(TableName(table)), setB.at(TableName(table)))
        << "the schools must differ in " << TableName(table);

  EarlierRun(schoolA_);
  int finished = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const TableSet earlier = ReadSet(work_);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = ::fork();
      if (children[i] == 0) {
        // Alternate who starts first, so both orders of the race are tried.
        const bool isA = (i + round) % 2 == 0;
        ::_exit(static_cast<int>(Import(work_, isA ? schoolA_ : schoolB_)));
      }
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status)) << "an instance crashed";
      const int code = WEXITSTATUS(status);
      EXPECT_TRUE(code == static_cast<int>(JobOutcome::Finished) ||
                  code == static_cast<int>(JobOutcome::Failed));
      if (code == static_cast<int>(JobOutcome::Finished)) ++finished;
    }
    TableSet now;
    ASSERT_NO_THROW(now = ReadSet(work_)) << "a table does not open";
    EXPECT_TRUE(now == setA || now == setB || now == earlier)
        << "the tables are a mix of two runs: " << Origins(now, setA, setB, earlier);
    for (const auto& entry : fs::directory_iterator(work_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "SOLUC.DBF" || setA.count(name.substr(0, name.size() - 4)))
          << "left in the work folder: " << name;
    }
  }
  EXPECT_GT(finished, 0) << "no instance ever finished";
}

}  // namespace
}  // namespace tz
