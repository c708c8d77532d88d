// The table engine's row model: cursor, append/edit/post, delete, pack, field access.
#include <gtest/gtest.h>

#include <functional>

#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "zarbowin/WorkTables.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

using test::TempDir;

// Five fields, one of each type plus a wider character field; one record takes 1 + 10 + 80 + 4 +
// 20 + 1 = 116 bytes.
const std::vector<FieldDef> kFields = {
    {"CODE", FieldType::Character, 10}, {"NAME", FieldType::Character, 80},
    {"COUNT", FieldType::Integer, 0},   {"HOURS", FieldType::Float, 0},
    {"DONE", FieldType::Logical, 0},
};

class DbfEngine : public ::testing::Test {
 protected:
  // Each test starts from a new, empty T.DBF opened Shared, so a second handle can open the same
  // file.
  void SetUp() override {
    file_ = dir_ / "T.DBF";
    DbfTable::Create(file_, kFields);
    table_.Open(file_, OpenMode::Shared);
  }

  // Each code is appended, set and posted, and the posted row stays current, so RecNo afterwards
  // is the last row added.
  void AddCodes(const std::vector<std::string>& codes) {
    for (const std::string& code : codes) {
      table_.Append();
      table_.SetText("CODE", code);
      table_.Post();
    }
  }

  // Codes of the rows the cursor visits, in order.
  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    for (table_.First(); !table_.Eof(); table_.Next()) codes.push_back(table_.GetText("CODE"));
    return codes;
  }

  TempDir dir_;
  std::filesystem::path file_;
  DbfTable table_;
};

// Even at Eof, reading a field gives "" rather than an error, and Next past the end stays at Eof.
TEST_F(DbfEngine, EmptyTableIsAtEofAndReadsBlank) {
  table_.First();
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(table_.RowCount(), 0);
  EXPECT_EQ(table_.GetText("CODE"), "");
  table_.Next();
  EXPECT_TRUE(table_.Eof());
}

TEST_F(DbfEngine, ValuesRoundTripThroughTheFile) {
  table_.Append();
  table_.SetText("CODE", "Aula Ñ1"_cp1252);
  // 100 characters go into an 80-wide field; reading back gives only the first 80.
  table_.SetText("NAME", std::string(100, 'x'));
  table_.SetInt("COUNT", -12);
  table_.SetFloat("HOURS", 3.5);
  table_.SetBool("DONE", true);
  table_.Post();
  // A row that is only appended and posted reads "" in every field, 0 as a number and false as a
  // logical.
  table_.Append();  // a row never written beyond its creation
  table_.Post();
  table_.Close();

  table_.Open(file_, OpenMode::Shared);
  table_.First();
  EXPECT_EQ(table_.GetText("CODE"), "Aula Ñ1"_cp1252);
  EXPECT_EQ(table_.GetText("NAME"), std::string(80, 'x'));
  EXPECT_EQ(table_.GetText("COUNT"), "-12");
  EXPECT_EQ(table_.GetInt("COUNT"), -12);
  EXPECT_EQ(table_.GetText("HOURS"), "3.5");
  EXPECT_DOUBLE_EQ(table_.GetFloat("HOURS"), 3.5);
  EXPECT_EQ(table_.GetText("DONE"), "T");
  EXPECT_TRUE(table_.GetBool("DONE"));
  table_.Next();
  for (const char* field : {"CODE", "NAME", "COUNT", "HOURS", "DONE"})
    EXPECT_EQ(table_.GetText(field), "") << field;
  EXPECT_EQ(table_.GetInt("COUNT"), 0);
  EXPECT_EQ(table_.GetFloat("HOURS"), 0.0);
  EXPECT_FALSE(table_.GetBool("DONE"));
}

TEST_F(DbfEngine, NumbersReadInTheirShortestForm) {
  struct Case {
    double value;
    const char* text;
  };
  // Floats read back in their shortest text: -0.0 reads as "0", and 1e10 reads as digits with no
  // exponent.
  for (const Case& c : std::vector<Case>{{4, "4"},
                                         {3.5, "3.5"},
                                         {-12, "-12"},
                                         {0.25, "0.25"},
                                         {0, "0"},
                                         {-0.0, "0"},
                                         {123456789.125, "123456789.125"},
                                         {1e10, "10000000000"}}) {
    table_.Append();
    table_.SetFloat("HOURS", c.value);
    table_.Post();
    EXPECT_EQ(table_.GetText("HOURS"), c.text) << c.value;
  }
}

TEST_F(DbfEngine, IntegerFieldHoldsTheLongRange) {
  for (long long value : {1LL, -1LL, 0LL, 2147483647LL, -2147483647LL}) {
    table_.Append();
    table_.SetInt("COUNT", value);
    table_.Post();
    EXPECT_EQ(table_.GetInt("COUNT"), value);
    EXPECT_EQ(table_.GetText("COUNT"), std::to_string(value));
  }
  // Append first, so that the throws below come from the value range and not from setting outside
  // Append or Edit.
  table_.Append();
  EXPECT_THROW(table_.SetInt("COUNT", 2147483648LL), Error);
  EXPECT_THROW(table_.SetInt("COUNT", -2147483648LL), Error);  // its bytes would read as blank
}

// Text converts to a number only when the whole text is a number; the error names the field, the
// file and the quoted value.
TEST_F(DbfEngine, TextFieldsConvertToNumbers) {
  table_.Append();
  table_.SetText("CODE", "42");
  table_.SetText("NAME", "4x");
  table_.SetText("COUNT", "7");
  table_.SetText("HOURS", "2.25");
  table_.Post();
  EXPECT_EQ(table_.GetInt("CODE"), 42);
  EXPECT_DOUBLE_EQ(table_.GetFloat("CODE"), 42.0);
  EXPECT_EQ(table_.GetInt("COUNT"), 7);
  EXPECT_DOUBLE_EQ(table_.GetFloat("HOURS"), 2.25);
  try {
    (void)table_.GetInt("NAME");
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("NAME"), std::string::npos) << text;
    EXPECT_NE(text.find("T.DBF"), std::string::npos) << text;
    EXPECT_NE(text.find("'4x'"), std::string::npos) << text;
  }
  EXPECT_THROW((void)table_.GetFloat("NAME"), Error);
  // Post ended edit mode, so Edit is needed again; the throws then come from conversion, and "1,5"
  // shows that a comma decimal is refused.
  table_.Edit();
  EXPECT_THROW(table_.SetText("COUNT", "siete"), Error);
  EXPECT_THROW(table_.SetText("HOURS", "1,5"), Error);
}

// Each call must fail with an error naming both the unknown field and the file; the Locate case
// shows that every name in a semicolon-separated field list is checked.
TEST_F(DbfEngine, UnknownFieldNamesTableAndField) {
  AddCodes({"A"});
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { (void)table_.GetText("NOPE"); },
           [&] { (void)table_.GetInt("NOPE"); },
           [&] {
             table_.Edit();
             table_.SetText("NOPE", "x");
           },
           [&] {
             (void)table_.Locate("CODE;NOPE", {"A", "B"});
           },
       }) {
    try {
      call();
      FAIL() << "no error";
    } catch (const Error& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find("NOPE"), std::string::npos) << text;
      EXPECT_NE(text.find("T.DBF"), std::string::npos) << text;
    }
  }
}

TEST_F(DbfEngine, FieldNamesIgnoreLetterCase) {
  AddCodes({"A"});
  EXPECT_EQ(table_.GetText("code"), "A");
  EXPECT_TRUE(table_.HasField("Name"));
  EXPECT_FALSE(table_.HasField("NAMES"));
  // FieldNames gives the stored names in definition order, whatever case was used to look them up.
  EXPECT_EQ(table_.FieldNames(),
            (std::vector<std::string>{"CODE", "NAME", "COUNT", "HOURS", "DONE"}));
}

// After Post the row is no longer in Append or Edit, so setting a field throws and the stored
// value stays unchanged.
TEST_F(DbfEngine, SettingOutsideAppendOrEditFails) {
  AddCodes({"A"});
  table_.First();
  EXPECT_THROW(table_.SetText("CODE", "B"), Error);
  EXPECT_THROW(table_.SetBool("DONE", true), Error);
  EXPECT_EQ(table_.GetText("CODE"), "A");
}

// Moving with Next writes the pending edit in place; the row count stays at 3.
TEST_F(DbfEngine, EditChangesTheCurrentRowOnly) {
  AddCodes({"A", "B", "C"});
  table_.First();
  table_.Next();
  table_.Edit();
  table_.SetText("CODE", "b2");
  table_.Next();  // posts the pending row
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A", "b2", "C"}));
  EXPECT_EQ(table_.RowCount(), 3);
}

// First writes the pending appended row, so the count is already 1; Close writes the second one,
// leaving 2 rows in the file.
TEST_F(DbfEngine, NavigationAndCloseWriteThePendingRow) {
  table_.Append();
  table_.SetText("CODE", "A");
  table_.First();
  EXPECT_EQ(table_.RowCount(), 1);
  table_.Append();
  table_.SetText("CODE", "B");
  table_.Close();
  EXPECT_EQ(test::ReadRows(file_).size(), 2u);
}

// With no current row, Edit behaves like Append.
TEST_F(DbfEngine, EditOnAnEmptyTableStartsANewRow) {
  table_.Edit();
  table_.SetText("CODE", "A");
  table_.Post();
  EXPECT_EQ(Codes(), std::vector<std::string>{"A"});
}

TEST_F(DbfEngine, AppendedRowIsCurrentAfterPost) {
  AddCodes({"A", "B"});
  EXPECT_EQ(table_.RecNo(), 2);
  EXPECT_EQ(table_.GetText("CODE"), "B");
  EXPECT_FALSE(table_.Eof());
}

TEST_F(DbfEngine, DeleteMovesToTheNextRowOrThePreviousOne) {
  struct Case {
    std::vector<std::string> rows;
    int deleteAt;              // 0-based visit position
    std::string currentAfter;  // "" = Eof
    long recNoAfter;
  };
  // Deleting the last row moves back to the previous one; deleting the only row leaves Eof, and
  // then recNoAfter is not checked.
  const std::vector<Case> cases = {
      {{"A", "B", "C"}, 0, "B", 2},
      {{"A", "B", "C"}, 1, "C", 3},
      {{"A", "B", "C"}, 2, "B", 2},  // the last row: the previous one
      {{"A"}, 0, "", 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    DbfTable::Create(dir / "D.DBF", kFields);
    DbfTable t;
    t.Open(dir / "D.DBF", OpenMode::Exclusive);
    for (const std::string& code : c.rows) {
      t.Append();
      t.SetText("CODE", code);
      t.Post();
    }
    t.First();
    for (int i = 0; i < c.deleteAt; ++i) t.Next();
    t.Delete();
    EXPECT_EQ(t.Eof(), c.currentAfter.empty()) << c.deleteAt;
    if (!c.currentAfter.empty()) {
      EXPECT_EQ(t.GetText("CODE"), c.currentAfter);
      EXPECT_EQ(t.RecNo(), c.recNoAfter);
    }
    EXPECT_EQ(t.RowCount(), static_cast<long>(c.rows.size()) - 1);
  }
}

// Deleted rows keep their record numbers, so after deleting B and D the live rows are 1, 3, 5 and
// 6; Pack renumbers them 1 to 4.
TEST_F(DbfEngine, DeletedRowsAreSkippedAndRecordNumbersStayUntilPack) {
  AddCodes({"A", "B", "C", "D", "E"});
  table_.First();
  table_.Next();
  table_.Delete();  // B; C is current
  table_.Next();
  table_.Delete();  // D; E is current
  EXPECT_EQ(table_.RecNo(), 5);
  AddCodes({"F"});
  EXPECT_EQ(table_.RecNo(), 6);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A", "C", "E", "F"}));
  std::vector<long> numbers;
  for (table_.First(); !table_.Eof(); table_.Next()) numbers.push_back(table_.RecNo());
  EXPECT_EQ(numbers, (std::vector<long>{1, 3, 5, 6}));

  EXPECT_NO_THROW(table_.Pack());
  numbers.clear();
  for (table_.First(); !table_.Eof(); table_.Next()) numbers.push_back(table_.RecNo());
  EXPECT_EQ(numbers, (std::vector<long>{1, 2, 3, 4}));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A", "C", "E", "F"}));
  table_.Close();

  // The file itself lost the rows: header count, size and content.
  const std::string bytes = test::ReadFile(file_);
  const std::size_t recordLength = 1 + 10 + 80 + 4 + 20 + 1;
  const std::size_t headerLength = 68 + 48 * kFields.size() + 1;
  // After Pack, byte 4 of the file equals the live row count, 4.
  EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 4);
  // The expected size is 309 + 4 × 116 + 1 = 774 bytes, and the file ends with a 0x1A byte.
  EXPECT_EQ(bytes.size(), headerLength + 4 * recordLength + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(test::ReadRows(file_).size(), 4u);
}

// After A is deleted, B becomes current; deleting B as well leaves Eof. A row appended after Pack
// becomes record 1.
TEST_F(DbfEngine, PackOfAnEmptiedTableLeavesNoRows) {
  AddCodes({"A", "B"});
  table_.First();
  table_.Delete();
  table_.Delete();
  EXPECT_TRUE(table_.Eof());
  EXPECT_NO_THROW(table_.Pack());
  table_.First();
  EXPECT_TRUE(table_.Eof());
  AddCodes({"C"});
  EXPECT_EQ(Codes(), std::vector<std::string>{"C"});
  EXPECT_EQ(table_.RecNo(), 1);
}

// With no current row, Delete throws.
TEST_F(DbfEngine, DeleteOnAnEmptyTableFails) {
  table_.First();
  EXPECT_THROW(table_.Delete(), Error);
}

// Deleting a row still being appended drops it without writing it.
TEST_F(DbfEngine, DeletingAnUnpostedRowDropsIt) {
  AddCodes({"A"});
  table_.Append();
  table_.SetText("CODE", "B");
  table_.Delete();
  EXPECT_EQ(Codes(), std::vector<std::string>{"A"});
}

// Post writes to the file at once, so a second Shared handle sees the row; that handle's append
// goes after our rows instead of overwriting them, and our handle then finds it.
TEST_F(DbfEngine, PostIsOnDiskAtOnceForAnotherReader) {
  DbfTable reader;
  reader.Open(file_, OpenMode::Shared);
  AddCodes({"A"});
  EXPECT_EQ(test::ReadRows(file_).size(), 1u);
  reader.First();
  ASSERT_FALSE(reader.Eof());
  EXPECT_EQ(reader.GetText("CODE"), "A");
  // And the other open's appends join ours instead of overwriting them.
  reader.Append();
  reader.SetText("CODE", "B");
  reader.Post();
  AddCodes({"C"});
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(table_.Locate("CODE", {"B"}));
}

// A default-built table is not open: cursor, read and Pack calls throw, while Close does nothing.
TEST_F(DbfEngine, OperationsOnAClosedTableFail) {
  DbfTable closed;
  EXPECT_FALSE(closed.IsOpen());
  EXPECT_THROW(closed.First(), Error);
  EXPECT_THROW((void)closed.GetText("CODE"), Error);
  EXPECT_THROW(closed.Pack(), Error);
  closed.Close();  // harmless
}

// Moving hands over the open file and its rows, and the moved-from table reports itself closed.
TEST_F(DbfEngine, MovedTableKeepsItsState) {
  AddCodes({"A"});
  DbfTable moved = std::move(table_);
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_FALSE(table_.IsOpen());
  moved.First();
  EXPECT_EQ(moved.GetText("CODE"), "A");
}

// Create refuses to overwrite an existing file, and the error names that file.
TEST(DbfCreate, FailsWhenTheFileExists) {
  TempDir dir;
  DbfTable::Create(dir / "X.DBF", kFields);
  try {
    DbfTable::Create(dir / "X.DBF", kFields);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("X.DBF"), std::string::npos);
  }
}

// Each definition must throw and leave no file behind: no fields, an empty name, a 32-character
// name, a name with a space, width 0, width 255, and two names that differ only in letter case.
TEST(DbfCreate, RejectsDefinitionsItCannotStore) {
  const std::vector<std::vector<FieldDef>> bad = {
      {},
      {{"", FieldType::Character, 5}},
      {{std::string(32, 'A'), FieldType::Character, 5}},
      {{"A B", FieldType::Character, 5}},
      {{"A", FieldType::Character, 0}},
      {{"A", FieldType::Character, 255}},
      {{"A", FieldType::Character, 5}, {"a", FieldType::Integer, 0}},
  };
  for (const auto& fields : bad) {
    TempDir dir;
    EXPECT_THROW(DbfTable::Create(dir / "X.DBF", fields), Error)
        << (fields.empty() ? "" : fields[0].name);
    EXPECT_FALSE(std::filesystem::exists(dir / "X.DBF"));
  }
}

// Every work-table layout is created and its field names checked in order; each field is filled
// with over-wide text of one non-ASCII byte, -7, 12.75 or false, then read back through ReadRows.
TEST(DbfWorkTables, EveryLayoutIsCreatedAndReadBack) {
  for (WorkTable table : RebuiltTables()) {
    const TableLayout& layout = LayoutOf(table);
    TempDir dir;
    const auto file = dir / (layout.name + ".DBF");
    DbfTable::Create(file, layout.fields);
    DbfTable t;
    t.Open(file, OpenMode::Exclusive);
    std::vector<std::string> names;
    for (const FieldDef& f : layout.fields) names.push_back(f.name);
    EXPECT_EQ(t.FieldNames(), names) << layout.name;
    t.Append();
    for (const FieldDef& f : layout.fields) {
      switch (f.type) {
        case FieldType::Character:
          t.SetText(f.name, std::string(static_cast<std::size_t>(f.width) + 5, '\xE9'));
          break;
        case FieldType::Integer:
          t.SetInt(f.name, -7);
          break;
        case FieldType::Float:
          t.SetFloat(f.name, 12.75);
          break;
        case FieldType::Logical:
          t.SetBool(f.name, false);
          break;
      }
    }
    t.Post();
    t.Close();
    const auto rows = test::ReadRows(file);
    ASSERT_EQ(rows.size(), 1u) << layout.name;
    for (const FieldDef& f : layout.fields) {
      const std::string expected = f.type == FieldType::Character
                                       ? std::string(static_cast<std::size_t>(f.width), '\xE9')
                                   : f.type == FieldType::Integer ? "-7"
                                   : f.type == FieldType::Float   ? "12.75"
                                                                  : "F";
      EXPECT_EQ(rows[0].at(f.name), expected) << layout.name << "." << f.name;
    }
  }
}

}  // namespace
}  // namespace tz
