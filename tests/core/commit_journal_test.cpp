// The commit's journal and what the next run does with it: a double fault
// that leaves old tables outside their place names each one and where it is,
// keeps them and is undone by the next run; journals cut short or finished;
// a read-only table stays read-only; a staging folder's read-only leftover goes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "import/ItacaToZarbo.h"
#include "os/CommitJournal.h"
#include "os/PathText.h"
#include "support/SmallSchool.h"
#include "support/TestSupport.h"
#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "zarbowin/TableStore.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::Snapshot;
using test::TempDir;
using test::WriteFile;

// The hook of one test, which the commit calls at each step.
std::function<void(int)> atStep;
void CallAtStep(int step) {
  if (atStep) atStep(step);
}

class CommitJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(work_);
    WriteFile(dir_ / "centro.xml", test::kSmallSchool);
    ASSERT_EQ(Import(), JobOutcome::Finished) << errors_;
    old_ = Tables();
    SetCommitStepHook(CallAtStep);
  }
  void TearDown() override {
    SetCommitStepHook(nullptr);
    atStep = nullptr;
  }

  JobOutcome Import() {
    MainState state;
    state.WorkDir = work_;
    test::ScriptedUi ui;
    ui.files.push_back(dir_ / "centro.xml");
    const JobOutcome outcome = RunItacaToZarbo(state, ui).outcome;
    errors_.clear();
    for (const std::string& error : ui.errors) errors_ += error;
    return outcome;
  }

  std::map<std::string, std::string> Tables() const {
    std::map<std::string, std::string> tables;
    for (WorkTable table : RebuiltTables()) {
      const fs::path file = work_ / (TableName(table) + ".DBF");
      if (fs::exists(file)) tables[TableName(table)] = ReadFile(file);
    }
    return tables;
  }

  std::set<std::string> Staging() const {
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(work_))
      if (entry.is_directory()) folders.insert(entry.path().filename().string());
    return folders;
  }

  TempDir dir_;
  fs::path work_ = dir_ / "ztemp";
  std::map<std::string, std::string> old_;
  std::string errors_;
};

// Step 9 follows the seventh old table set aside: AULAT's place is then taken
// by a folder, so its new table cannot come in, and its old one cannot go
// back either.
TEST_F(CommitJournal, ADoubleFaultNamesEveryOldTableOutOfPlaceKeepsItAndTheNextRunPutsItBack) {
  atStep = [this](int step) {
    if (step != 9) return;
    fs::create_directory(work_ / "AULAT.DBF");
    WriteFile(work_ / "AULAT.DBF" / "dentro", "x");
  };
  ASSERT_EQ(Import(), JobOutcome::Failed);
  atStep = nullptr;
  EXPECT_NE(errors_.find("No se puede sustituir la tabla " + PathText(work_ / "AULAT.DBF")),
            std::string::npos)
      << errors_;
  EXPECT_NE(errors_.find("ya existe " + PathText(work_ / "AULAT.DBF")), std::string::npos)
      << errors_;
  // Every old table is in its place or named with the place where it is.
  for (const auto& [name, bytes] : old_) {
    const fs::path place = work_ / (name + ".DBF");
    if (fs::is_regular_file(place) && ReadFile(place) == bytes) continue;
    const std::string named = PathText(place) + " está en "_cp1252;
    const std::size_t at = errors_.find(named);
    ASSERT_NE(at, std::string::npos) << name << " is neither in place nor named: " << errors_;
    const std::size_t from = at + named.size();
    const std::size_t end = errors_.find_first_of(";", from);
    std::string where = errors_.substr(from, end == std::string::npos ? end : end - from);
    if (end == std::string::npos) where = where.substr(0, where.find(". No los borre"));
    EXPECT_EQ(ReadFile(PathFromUtf8(Cp1252ToUtf8(where))), bytes) << name << " at " << where;
  }
  EXPECT_EQ(Staging().size(), 2u) << "the staging folder holding the old tables stays";
  EXPECT_TRUE(fs::exists(work_ / "~transzarbo.journal"));

  // While the obstacle stays, every run says the same and keeps everything.
  const auto kept = Snapshot(work_);
  EXPECT_EQ(Import(), JobOutcome::Failed);
  EXPECT_NE(errors_.find("no se puede deshacer"), std::string::npos) << errors_;
  EXPECT_NE(errors_.find(PathText(work_ / "PROFT.DBF") + " está en "_cp1252), std::string::npos)
      << errors_;
  EXPECT_TRUE(Snapshot(work_) == kept);

  fs::remove_all(work_ / "AULAT.DBF");
  TableStore::RecoverWorkDir(work_);
  EXPECT_EQ(Tables(), old_);
  EXPECT_TRUE(Staging().empty());
  EXPECT_FALSE(fs::exists(work_ / "~transzarbo.journal"));
}

TEST_F(CommitJournal, ASingleFaultIsUndoneAtOnceAndLeavesNothing) {
  // The new ASIGT vanishes before it comes in: every move made is undone.
  atStep = [this](int step) {
    if (step != 9) return;
    for (const std::string& folder : Staging()) fs::remove(work_ / folder / "ASIGT.DBF");
  };
  const auto before = Snapshot(work_);
  EXPECT_EQ(Import(), JobOutcome::Failed);
  EXPECT_NE(errors_.find("No se puede sustituir la tabla " + PathText(work_ / "ASIGT.DBF")),
            std::string::npos)
      << errors_;
  EXPECT_TRUE(Snapshot(work_) == before);
  EXPECT_FALSE(fs::exists(work_ / "~transzarbo.journal"));
  EXPECT_TRUE(Staging().empty());
}

struct JournalCase {
  const char* what;
  std::function<std::string(const std::string& whole)> journal;  // from the whole journal
  bool newInPlace;                                               // the moves were all made
};

// A journal as a killed commit leaves it, over a folder whose moves are all made.
TEST(CommitJournalRecovery, CutShortDoneOrUndoneEachEndsWithTheRightFiles) {
  const std::vector<JournalCase> cases = {
      {"cut before its last line", [](const std::string& j) { return j.substr(0, j.size() - 3); },
       true},
      {"whole, no mark: rolled back", [](const std::string& j) { return j; }, false},
      {"marked done: the old files go", [](const std::string& j) { return j + "hecho\n"; }, true},
      {"mark cut short: rolled back", [](const std::string& j) { return j + "hec"; }, false},
      {"checksum wrong",
       [](const std::string& j) {
         std::string bad = j;
         bad[bad.find("pone") + 1] = 'x';
         return bad;
       },
       true},
  };
  for (const JournalCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path journalFile = dir / "~transzarbo.journal";
    const fs::path staging = dir / "~transzarbo-1-0";
    fs::create_directory(staging);
    const std::vector<CommitMove> moves = {{dir / "T.DBF", staging / "T.DBF.old1_0", true},
                                           {staging / "T.DBF", dir / "T.DBF", false}};
    WriteFile(dir / "T.DBF", "old");
    WriteFile(staging / "T.DBF", "new");
    journal::Write(journalFile, moves);
    const std::string whole = ReadFile(journalFile);
    fs::rename(dir / "T.DBF", staging / "T.DBF.old1_0");
    fs::rename(staging / "T.DBF", dir / "T.DBF");
    WriteFile(journalFile, c.journal(whole));

    EXPECT_TRUE(RecoverInterruptedCommit(journalFile));
    EXPECT_FALSE(fs::exists(journalFile));
    EXPECT_EQ(ReadFile(dir / "T.DBF"), c.newInPlace ? "new" : "old");
    if (c.newInPlace && std::string(c.what).find("done") != std::string::npos) {
      EXPECT_FALSE(fs::exists(staging / "T.DBF.old1_0"));
    }
    if (!c.newInPlace) {
      EXPECT_FALSE(fs::exists(staging / "T.DBF")) << "the new file goes";
    }
    EXPECT_FALSE(RecoverInterruptedCommit(journalFile)) << "nothing left to recover";
  }
}

TEST_F(CommitJournal, AReadOnlyTableIsReplacedAndStaysReadOnly) {
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(work_ / "PROFT.DBF", readOnly);
  // A teacher's name changed: the new PROFT differs.
  std::string school = test::kSmallSchool;
  const std::size_t at = school.find("nombre=\"Ana\"");
  ASSERT_NE(at, std::string::npos);
  school.replace(at, 12, "nombre=\"Anna\"");
  WriteFile(dir_ / "centro.xml", school);
  ASSERT_EQ(Import(), JobOutcome::Finished) << errors_;
  EXPECT_NE(ReadFile(work_ / "PROFT.DBF"), old_.at("PROFT")) << "replaced";
  const fs::perms now = fs::status(work_ / "PROFT.DBF").permissions();
  EXPECT_EQ(now & fs::perms::owner_write, fs::perms::none) << "no longer read-only";
  EXPECT_NE(now & fs::perms::owner_read, fs::perms::none);
  EXPECT_TRUE(Staging().empty()) << "the old read-only copy must go with its folder";
  fs::permissions(work_ / "PROFT.DBF", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(CommitJournal, AReadOnlyLeftoverInAStagingFolderGoesWithIt) {
  const fs::path leftover = work_ / "~transzarbo-4242-0";
  fs::create_directory(leftover);
  WriteFile(leftover / "PROFT.DBF.old4242_3", "old");
  fs::permissions(leftover / "PROFT.DBF.old4242_3", fs::perms::owner_read);
  TableStore store(work_);
  store.CheckNotHeld({});
  EXPECT_TRUE(Staging().empty());
}

}  // namespace
}  // namespace tz
