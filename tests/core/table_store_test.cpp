// TableStore's housekeeping: the staging folders that killed runs left behind,
// messages that name the work directory's tables, never the staging copies, and
// the run's tables kept in memory from one step to the next.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "zarbowin/TableStore.h"
#include "support/TestSupport.h"
#include "os/PathText.h"

namespace tz {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// The folder's entries, without the lock file by which Windows holds a work folder.
std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "~transzarbo.lock") names.insert(name);
  }
  return names;
}

// What a killed run leaves: its staging folder with a half-written table.
void LeaveKilledRun(const fs::path& folder) {
  fs::create_directory(folder);
  WriteFile(folder / "DIASHORAST.DBF", "half written");
}

std::vector<std::string> Days(DbfTable table) {
  std::vector<std::string> days;
  for (table.First(); !table.Eof(); table.Next()) days.push_back(table.GetText("DIA"));
  return days;
}

TEST(TableStore, ACreatedTableKeepsItsRowsFromOneOpenToTheNextAndIsWrittenByCommit) {
  TempDir work;
  {
    TableStore store(work.path());
    store.Create(WorkTable::DiasHorasT);
    for (const char* day : {"Lunes", "Martes"}) {
      DbfTable table = store.Open(WorkTable::DiasHorasT, OpenMode::Exclusive);
      table.Append();
      table.SetText("DIA", day);
    }  // closed with a row pending: it is posted, not lost
    DbfTable again = store.Open(WorkTable::DiasHorasT, OpenMode::Shared);
    EXPECT_EQ(again.RecNo(), 1);  // every open starts at the first row
    EXPECT_EQ(Days(std::move(again)), (std::vector<std::string>{"Lunes", "Martes"}));
    // Whoever reads the staged file gets what the run holds.
    DbfTable staged;
    staged.Open(store.PathOf(WorkTable::DiasHorasT), OpenMode::Shared);
    EXPECT_EQ(staged.RowCount(), 2);
    staged.Close();
    store.Open(WorkTable::DiasHorasT, OpenMode::Shared).Close();
    store.Commit();
  }
  DbfTable committed;
  committed.Open(work / "DIASHORAST.DBF", OpenMode::Shared);
  EXPECT_EQ(Days(std::move(committed)), (std::vector<std::string>{"Lunes", "Martes"}));
}

TEST(TableStore, ARunThrownAwayWithItsTablesInMemoryLeavesTheWorkFolderAlone) {
  TempDir work;
  WriteFile(work / "DIASHORAST.DBF", "the old table");
  {
    TableStore store(work.path());
    store.Create(WorkTable::DiasHorasT);
    DbfTable table = store.Open(WorkTable::DiasHorasT, OpenMode::Exclusive);
    table.Append();
    table.SetText("DIA", "Lunes");
  }  // no Commit
  EXPECT_EQ(Entries(work.path()), (std::set<std::string>{"DIASHORAST.DBF"}));
  EXPECT_EQ(test::ReadFile(work / "DIASHORAST.DBF"), "the old table");
}

TEST(TableStore, TheNextRunRemovesTheStagingFoldersOfKilledRunsAndNothingElse) {
  TempDir work;
  LeaveKilledRun(work / "~transzarbo-4242-0");
  LeaveKilledRun(work / "~transzarbo-17-3");
  WriteFile(work / "GRUPOST.DBF", "a table");
  // Not ours: other names, and a file with our folders' name.
  for (const char* name : {"~transzarbo-notas", "~transzarbo-1-", "transzarbo-1-2", "~otro-1-2"})
    fs::create_directory(work / name);
  WriteFile(work / "~transzarbo-5-5", "a file, not a folder");

  {
    TableStore store(work.path());
    store.CheckNotHeld({});  // takes the work directory, as every run does first
    EXPECT_EQ(Entries(work.path()),
              (std::set<std::string>{"GRUPOST.DBF", "~transzarbo-notas", "~transzarbo-1-",
                                     "transzarbo-1-2", "~otro-1-2", "~transzarbo-5-5"}));
  }
}

TEST(TableStore, LeftoversStayWhileAnotherConversionHoldsTheFolder) {
  TempDir work;
  TableStore running(work.path());
  running.Create(WorkTable::DiasHorasT);  // a live run with its staging folder
  LeaveKilledRun(work / "~transzarbo-4242-0");
  const std::set<std::string> before = Entries(work.path());
  ASSERT_EQ(before.size(), 2u);

  TableStore second(work.path());
  EXPECT_THROW(second.CheckNotHeld({}), Error);
  EXPECT_EQ(Entries(work.path()), before) << "the live run's folder and the leftover both stay";
}

TEST(TableStore, MessagesNameTheWorkDirectorysTableNotTheStagingCopy) {
  TempDir work;
  TableStore store(work.path());
  const std::string untouched = "No se puede leer la tabla " + PathText(work / "PROFT.DBF") + ".";
  EXPECT_EQ(store.InWorkDirNames(untouched), untouched) << "nothing staged yet";

  store.Create(WorkTable::DiasHorasT);
  const std::string staged = PathText(store.PathOf(WorkTable::DiasHorasT));
  ASSERT_NE(staged.find("~transzarbo-"), std::string::npos);
  EXPECT_EQ(store.InWorkDirNames("No se puede escribir en la tabla " + staged + ": disco lleno. (" +
                                 staged + ")"),
            "No se puede escribir en la tabla " + PathText(work / "DIASHORAST.DBF") +
                ": disco lleno. (" + PathText(work / "DIASHORAST.DBF") + ")");
  // An old table set aside lies in the staging folder, and is named there.
  const std::string aside = staged + ".old12_3";
  EXPECT_EQ(store.InWorkDirNames("PROFT.DBF está en "_cp1252 + aside + "; " + staged),
            "PROFT.DBF está en "_cp1252 + aside + "; " + PathText(work / "DIASHORAST.DBF"));
}

}  // namespace
}  // namespace tz
