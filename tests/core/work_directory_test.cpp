/*
 * Tests how the work folder is found under a Wine prefix, how table files are matched by name in
 * any letter case, and how TableStore stages a run's tables and swaps them in. WorkDirectory reads
 * WINEPREFIX, or HOME when it is unset, and each test sets these through ScopedEnv, which puts the
 * old values back when it is destroyed. A TableStore creates its tables away from the work folder,
 * and only Commit removes the old files, whatever their case, and puts the new ones in place. A
 * lock held on one of the tables, or another live store in the same folder, stops the work with an
 * Error and leaves the folder as it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "os/FileLock.h"
#include "zarbowin/TableStore.h"
#include "zarbowin/WorkDirectory.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tz::test {
namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  // Saves the old value before changing it, so a variable that was unset is unset again afterwards
  // rather than left empty. A nullopt value unsets the variable for the test.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Points at the caller's string, which must outlive this object; the tests pass literals.
  const char* name_;
  // Empty when the variable was unset at construction.
  std::optional<std::string> old_;
};

// When neither folder exists, the result is prefix/drive_c/ZTEMP. When folders exist, their actual
// spelling is returned for both drive_c and ZTEMP.
TEST(WorkDirectory, FollowsWinePrefixMatchingFoldersInAnyCase) {
  TempDir dir;
  struct Case {
    const char* existing;  // folders made under the prefix, "" for none
    const char* expected;
  };
  const Case cases[] = {
      {"", "drive_c/ZTEMP"},
      {"drive_c/ZTEMP", "drive_c/ZTEMP"},
      {"Drive_C/ztemp", "Drive_C/ztemp"},
      {"drive_c/ZTemp", "drive_c/ZTemp"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own prefix, so folders made for one case cannot be matched in the next.
    const fs::path prefix = dir / ("prefix" + std::to_string(n++));
    fs::create_directories(prefix);
    // An empty text means no folder, so only the first character is tested.
    if (*c.existing) fs::create_directories(prefix / c.existing);
    // Destroyed at the end of each iteration, which restores WINEPREFIX before the next case.
    ScopedEnv wine("WINEPREFIX", prefix.string());
    EXPECT_EQ(WorkDirectory(), prefix / c.expected) << c.existing;
  }
}

TEST(WorkDirectory, DefaultsToTheHomeWinePrefix) {
  TempDir home;
  fs::create_directories(home / ".wine/drive_c/ztemp");
  // WINEPREFIX is unset so that only HOME decides, giving HOME/.wine, where the lowercase ztemp
  // already exists.
  ScopedEnv wine("WINEPREFIX", std::nullopt);
  ScopedEnv homeVar("HOME", home.path().string());
  EXPECT_EQ(WorkDirectory(), home / ".wine/drive_c/ztemp");
}

// FindFileNoCase returns the spelling that exists on disk, or the requested name in the folder
// when no spelling matches.
TEST(WorkDirectory, TableFilesAreFoundAndDeletedInAnyCase) {
  TempDir dir;
  for (const char* name : {"soluc.dbf", "Asigt.dbf", "ASIGT.DBF", "asigt.MDX", "ASIGT.CDX"})
    WriteFile(dir / name, "x");
  EXPECT_EQ(FindFileNoCase(dir.path(), "SOLUC.DBF"), dir / "soluc.dbf");
  EXPECT_EQ(FindFileNoCase(dir.path(), "PROFT.DBF"), dir / "PROFT.DBF");
  // Removes every case variant of ASIGT.DBF and ASIGT.MDX, here Asigt.dbf, ASIGT.DBF and
  // asigt.MDX, but leaves the .CDX file and the other tables.
  DeleteTableFiles(dir.path(), "ASIGT");
  EXPECT_TRUE(CaseVariants(dir.path(), "ASIGT.DBF").empty());
  EXPECT_TRUE(CaseVariants(dir.path(), "ASIGT.MDX").empty());
  EXPECT_TRUE(fs::exists(dir / "ASIGT.CDX"));  // not a file of ours
  EXPECT_TRUE(fs::exists(dir / "soluc.dbf"));
}

// A run's tables replace the old ones only on Commit, and all together.
TEST(TableStore, CommitReplacesOldFilesInAnyCase) {
  TempDir dir;
  WriteFile(dir / "proft.dbf", "old");
  WriteFile(dir / "PROFT.MDX", "old index");
  WriteFile(dir / "AULAT.DBF", "old rooms");
  // The whole folder's contents are captured, so any stray or changed file fails the comparison.
  const auto before = Snapshot(dir.path());
  {
    // This store goes out of scope without Commit.
    TableStore store(dir.path());
    store.Create(WorkTable::ProfT);
    // A created table lives outside the work folder until Commit, while a table never created
    // still maps to its path in the folder.
    EXPECT_NE(store.PathOf(WorkTable::ProfT).parent_path(), dir.path());
    EXPECT_EQ(store.PathOf(WorkTable::AulaT), dir / "AULAT.DBF");
  }
  EXPECT_EQ(Snapshot(dir.path()), before) << "a store without Commit changes nothing";

  TableStore store(dir.path());
  store.Create(WorkTable::ProfT);
  // Commit removes both the lowercase proft.dbf and PROFT.MDX, installs the new empty PROFT.DBF,
  // and leaves AULAT.DBF alone because it was not created.
  store.Commit();
  EXPECT_FALSE(fs::exists(dir / "proft.dbf"));
  EXPECT_FALSE(fs::exists(dir / "PROFT.MDX"));
  EXPECT_EQ(ReadFile(dir / "AULAT.DBF"), "old rooms");
  EXPECT_TRUE(ReadRows(dir / "PROFT.DBF").empty());
}

// A shared lock on AULAT.DBF makes CheckNotHeld fail for any list that includes AulaT. Commit also
// refuses, names the held file, and leaves PROFT unchanged as well.
TEST(TableStore, HeldTableStopsTheCommitAndChangesNothing) {
  TempDir dir;
  WriteFile(dir / "PROFT.DBF", "old");
  WriteFile(dir / "AULAT.DBF", "old rooms");
  const auto before = Snapshot(dir.path());
  FileLock held = FileLock::Acquire(dir / "AULAT.DBF", /*exclusive=*/false);

  {
    TableStore store(dir.path());
    EXPECT_THROW(store.CheckNotHeld({WorkTable::ProfT, WorkTable::AulaT}), Error);
    EXPECT_NO_THROW(store.CheckNotHeld({WorkTable::ProfT, WorkTable::GruposT}));
    store.Create(WorkTable::ProfT);
    store.Create(WorkTable::AulaT);
    try {
      store.Commit();
      ADD_FAILURE() << "the commit went through a held table";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("AULAT.DBF"), std::string::npos) << e.what();
    }
  }
  held.Release();
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// The store's folder does not exist, so Create fails and the message names the folder.
TEST(TableStore, MissingWorkDirectoryIsNamed) {
  TempDir dir;
  TableStore store(dir / "ZTEMP");
  try {
    store.Create(WorkTable::ProfT);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("ZTEMP"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tz::test

namespace tz::test {
namespace {

// While the first store has an uncommitted table, a second store over the same folder is refused
// with a message about another conversion running. The first store then commits as usual.
TEST(TableStore, OneStoreAtATimeWorksInAFolder) {
  TempDir dir;
  TableStore first(dir.path());
  first.Create(WorkTable::ProfT);
  TableStore second(dir.path());
  try {
    second.CheckNotHeld({WorkTable::ProfT});
    ADD_FAILURE() << "two stores worked in one folder";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Otra conversión"_cp1252), std::string::npos) << e.what();
  }
  first.Commit();
}

}  // namespace
}  // namespace tz::test
