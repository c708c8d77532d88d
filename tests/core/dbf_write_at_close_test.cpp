// Tables written at close: the same changes leave the same bytes as when each
// one is written through, nothing reaches the file before Close, and the open
// keeps the file to itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

using test::ReadFile;
using test::TempDir;

// Five fields of four types. The scenarios only ever set CODE, TEACHER, COUNT and HOURS, so DONE
// keeps whatever Append gives it in both ways of writing.
const std::vector<FieldDef> kFields = {
    {"CODE", FieldType::Character, 10}, {"TEACHER", FieldType::Character, 8},
    {"COUNT", FieldType::Integer, 0},   {"HOURS", FieldType::Float, 0},
    {"DONE", FieldType::Logical, 0},
};

// Adds exactly one row at the end and posts it. HOURS and DONE are left as Append leaves them.
void AddRow(DbfTable& t, const std::string& code, const std::string& teacher, long long count) {
  t.Append();
  t.SetText("CODE", code);
  t.SetText("TEACHER", teacher);
  t.SetInt("COUNT", count);
  t.Post();
}

// What a scenario saw through Locate, so both ways can be compared too.
using Scenario = std::function<void(DbfTable&, std::vector<std::string>&)>;

// A named scenario. An empty expected only demands that both ways of writing see the same Locate
// results.
struct Case {
  const char* name;
  Scenario run;
  std::vector<std::string> expected;  // what Locate found, when pinned down
};

// Describes one Locate: "record:teacher" for the row Locate left current, or "-" when nothing
// matched. The fields are a semicolon list paired with the values, as in "CODE;TEACHER" with
// {"C1", ""}.
std::string Found(DbfTable& t, std::string_view fields, const std::vector<std::string>& values) {
  return t.Locate(fields, values) ? std::to_string(t.RecNo()) + ":" + t.GetText("TEACHER") : "-";
}

const std::vector<Case> kCases = {
    {"appends",
     [](DbfTable& t, std::vector<std::string>& seen) {
       // C3 comes from i = 3, 10, 17, 24, 31, 38 and 45, so seven rows share the located key.
       for (int i = 0; i < 50; ++i)
         AddRow(t, "C" + std::to_string(i % 7), "T" + std::to_string(i), i);
       seen.push_back(Found(t, "CODE", {"C3"}));
     },
     {}},
    {"edits that move rows between keys and edits that do not",
     [](DbfTable& t, std::vector<std::string>& seen) {
       // CODE cycles through C0 to C3, so each code has five rows, all with an empty TEACHER.
       for (int i = 0; i < 20; ++i) AddRow(t, "C" + std::to_string(i % 4), "", i);
       seen.push_back(Found(t, "CODE;TEACHER", {"C1", ""}));
       // HOURS changes on every row but is not located. TEACHER becomes "ANA" where COUNT is a
       // multiple of three, which moves those rows to another key. Among the C1 rows (COUNT 1, 5,
       // 9, 13, 17) only COUNT 9 moves. Among the C0 rows (0, 4, 8, 12, 16) COUNT 0 and 12 move.
       for (t.First(); !t.Eof(); t.Next()) {
         t.Edit();
         t.SetFloat("HOURS", 1.5);  // not a located field
         if (t.GetInt("COUNT") % 3 == 0) t.SetText("TEACHER", "ANA");
         t.Post();
       }
       seen.push_back(Found(t, "CODE;TEACHER", {"C1", ""}));
       seen.push_back(Found(t, "CODE;TEACHER", {"C1", "ANA"}));
       seen.push_back(Found(t, "CODE;TEACHER", {"C0", "ANA"}));
     },
     {}},
    {"deleted rows are never found, before and after pack",
     [](DbfTable& t, std::vector<std::string>& seen) {
       // Records 1 to 6 are SAME with teachers T0 to T5, and records 7 to 12 are OTHER, which is
       // why the first Found expects "1:T0".
       for (int i = 0; i < 12; ++i) AddRow(t, i < 6 ? "SAME" : "OTHER", "T" + std::to_string(i), i);
       seen.push_back(Found(t, "CODE", {"SAME"}));
       t.First();
       // The cursor is never moved between the three Deletes, so the expected "4:T3" relies on
       // each Delete leaving the next row current.
       for (int i = 0; i < 3; ++i) t.Delete();  // the first three SAME rows
       seen.push_back(Found(t, "CODE", {"SAME"}));
       while (t.Locate("CODE", {"SAME"})) t.Delete();
       seen.push_back(Found(t, "CODE", {"SAME"}));
       // Deleted rows keep their record numbers until Pack, so the new row is record 13.
       AddRow(t, "SAME", "NEW", 99);
       seen.push_back(Found(t, "CODE", {"SAME"}));
       // Pack drops the six deleted rows, renumbering the new row to 7 and leaving 7 rows in all.
       t.Pack();
       seen.push_back(Found(t, "CODE", {"SAME"}));
       seen.push_back(std::to_string(t.RowCount()));
     },
     {"1:T0", "4:T3", "-", "13:NEW", "7:NEW", "7"}},
    {"pack of every row",
     [](DbfTable& t, std::vector<std::string>& seen) {
       for (int i = 0; i < 5; ++i) AddRow(t, "X", "", i);
       // The loop has no Next. It ends only because each Delete moves on and Eof turns true once
       // the last row is gone; Pack then leaves no row to find.
       for (t.First(); !t.Eof();) t.Delete();
       t.Pack();
       seen.push_back(Found(t, "CODE", {"X"}));
     },
     {"-"}},
    {"nothing changed",
     [](DbfTable& t, std::vector<std::string>& seen) { seen.push_back(Found(t, "CODE", {"X"})); },
     {"-"}},
};

// Each case runs twice on files fresh from Create, once writing through and once writing at close.
// Both the Locate results and the closed files' bytes must match.
TEST(DbfWriteAtClose, LeavesTheBytesAndFindsTheRowsOfWritingThrough) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A folder per case keeps one case's T0.DBF and T1.DBF out of the next.
    TempDir dir;
    std::string bytes[2];
    std::vector<std::string> seen[2];
    const Writes ways[2] = {Writes::Through, Writes::AtClose};
    for (int way = 0; way < 2; ++way) {
      const std::filesystem::path file = dir / ("T" + std::to_string(way) + ".DBF");
      DbfTable::Create(file, kFields);
      DbfTable table;
      table.Open(file, OpenMode::Shared, ways[way]);
      c.run(table, seen[way]);
      table.Close();
      bytes[way] = ReadFile(file);
    }
    EXPECT_EQ(seen[0], seen[1]);
    if (!c.expected.empty()) {
      EXPECT_EQ(seen[1], c.expected);
    }
    EXPECT_EQ(bytes[0], bytes[1]);
  }
}

TEST(DbfWriteAtClose, TheFileChangesOnlyAtCloseAndIsHeldAlone) {
  TempDir dir;
  const std::filesystem::path file = dir / "T.DBF";
  DbfTable::Create(file, kFields);
  // The size right after Create is the size the file must keep while the at-close table holds its
  // added row.
  const auto created = std::filesystem::file_size(file);
  {
    DbfTable table;
    table.Open(file, OpenMode::Shared, Writes::AtClose);
    AddRow(table, "A", "B", 1);
    // The size, not the bytes: Windows lets no one read a file held alone.
    EXPECT_EQ(std::filesystem::file_size(file), created);
    DbfTable other;
    EXPECT_THROW(other.Open(file, OpenMode::Shared), Error);  // a reader would see the old rows
  }                                                           // the destructor writes it
  // Reopened with the default way of writing, the row that the destructor wrote must be the one
  // read.
  DbfTable table;
  table.Open(file, OpenMode::Shared);
  ASSERT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.GetText("TEACHER"), "B");
}

}  // namespace
}  // namespace tz
