// The table engine against independent readers and writers (Debian's python3:
// our own level-7 reader/writer written from the published layout, python3-dbf,
// dbfread and GDAL's ogr2ogr).
#include <gtest/gtest.h>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "text/TextHelpers.h"
#include "zarbowin/WorkTables.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

using test::TempDir;

// Builds the path of a helper script kept under the source tree's tests/python folder.
std::string Script(const std::string& name) {
  return (test::SourceDir() / "tests" / "python" / name).string();
}

// Tabs go between parts and a newline ends the line, giving the line format the Python helpers
// print; for example {"R", "0", "x"} becomes "R\t0\tx\n".
std::string Join(const std::vector<std::string>& parts) {
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : "\t") + part;
  return line + "\n";
}

// Sample values for one field of a work table, per sample row; "" text = blank.
struct Sample {
  // Written to every character field; the long first sample checks that the engine cuts text at
  // the field width.
  std::string text;
  // The third sample, 2147483647, is the largest value the engine's integer field accepts.
  long long integer;
  double number;
  bool logical;
};

// For each rebuilt work table, three sample rows and one blank row are written and the second row
// is deleted; level7_reader.py's dump of the file must then match, header, field list and rows,
// line for line.
TEST(DbfCrossCheck, IndependentReaderSeesWhatTheEngineWrote) {
  const std::vector<Sample> samples = {
      {"Miércoles Ñandú àéíóúü "_cp1252 + std::string(100, 'n'), -12345, 3.5, true},
      {"x", 7, -0.25, false},
      {"2", 2147483647, 123456789.0625, true},
  };
  for (WorkTable which : RebuiltTables()) {
    const TableLayout& layout = LayoutOf(which);
    TempDir dir;
    const auto file = dir / (layout.name + ".DBF");
    DbfTable::Create(file, layout.fields);
    DbfTable t;
    t.Open(file, OpenMode::Exclusive);

    std::string rows;
    for (const Sample& s : samples) {
      t.Append();
      // Each expected row starts with "R" and a deletion flag of "0"; after the delete below, the
      // second row's flag is changed to "1".
      std::vector<std::string> values = {"R", "0"};
      for (const FieldDef& f : layout.fields) {
        switch (f.type) {
          case FieldType::Character:
            t.SetText(f.name, s.text);
            // Expected text is what the reader should show: cut to the field width, trailing
            // blanks dropped, and converted from cp1252 to UTF-8 to match the script's output.
            values.push_back(
                Cp1252ToUtf8(RTrim(s.text.substr(0, static_cast<std::size_t>(f.width)))));
            break;
          case FieldType::Integer:
            t.SetInt(f.name, s.integer);
            values.push_back(std::to_string(s.integer));
            break;
          case FieldType::Float:
            t.SetFloat(f.name, s.number);
            // The expected float text comes from the engine's own GetText, so this checks that the
            // reader agrees with the engine's rendering.
            values.push_back(t.GetText(f.name));
            break;
          case FieldType::Logical:
            t.SetBool(f.name, s.logical);
            values.push_back(s.logical ? "T" : "F");
            break;
        }
      }
      t.Post();
      rows += Join(values);
    }
    t.Append();  // a blank row
    t.Post();
    // In the reader's dump, an unwritten row shows empty text for character fields and "<null>"
    // for every other type.
    std::vector<std::string> blank = {"R", "0"};
    for (const FieldDef& f : layout.fields)
      blank.push_back(f.type == FieldType::Character ? "" : "<null>");
    rows += Join(blank);
    // A deleted row: mark the second sample.
    t.First();
    t.Next();
    t.Delete();
    // The +1 skips the newline that ends the first row, so the 4 characters "R\t0\t" at the start
    // of the second row become "R\t1\t".
    rows.replace(rows.find("\nR\t0\t") + 1, 4, "R\t1\t");
    t.Close();

    // The length starts at 1 for the deletion flag, then adds each field's stored width: its own
    // width for character fields, 4 for integers, 20 for floats and 1 for logicals.
    std::size_t recordLength = 1;
    std::string fields;
    for (const FieldDef& f : layout.fields) {
      const int length = f.type == FieldType::Character ? f.width
                         : f.type == FieldType::Integer ? 4
                         : f.type == FieldType::Float   ? 20
                                                        : 1;
      const char* type = f.type == FieldType::Character ? "C"
                         : f.type == FieldType::Integer ? "I"
                         : f.type == FieldType::Float   ? "F"
                                                        : "L";
      recordLength += static_cast<std::size_t>(length);
      fields +=
          Join({"F", f.name, type, std::to_string(length), f.type == FieldType::Float ? "4" : "0"});
    }
    // Header length is 68 plus 48 per field plus 1; for five fields, 68 + 240 + 1 = 309.
    const std::string header =
        Join({"H", "0x4", "0x58", "DBWINWE0", std::to_string(68 + 48 * layout.fields.size() + 1),
              std::to_string(recordLength), "4", "0x1a"});
    std::string out;
    ASSERT_EQ(test::RunPython({Script("level7_reader.py"), file.string()}, &out), 0) << out;
    EXPECT_EQ(out, header + fields + rows) << layout.name;
  }
}

TEST(DbfCrossCheck, EngineReadsATableTheIndependentWriterMade) {
  TempDir dir;
  const auto file = dir / "W7.DBF";
  std::string out;
  ASSERT_EQ(test::RunPython({Script("level7_writer.py"), file.string()}, &out), 0) << out;

  DbfTable t;
  t.Open(file, OpenMode::Shared);
  // There are two live rows, yet the second one read is record 3, so the engine skips record 2 of
  // the writer's file.
  EXPECT_EQ(t.RowCount(), 2);
  t.First();
  EXPECT_EQ(t.GetText("NOMBRE"), "Miércoles"_cp1252);
  EXPECT_EQ(t.GetInt("NUM"), 7);
  EXPECT_EQ(t.GetText("HORAS"), "3.5");
  EXPECT_TRUE(t.GetBool("ACTIVO"));
  EXPECT_EQ(t.GetText("PESO"), "-2.25");
  EXPECT_DOUBLE_EQ(t.GetFloat("PESO"), -2.25);
  EXPECT_EQ(t.GetText("CANT"), "12.5");
  EXPECT_EQ(t.GetText("FECHA"), "20240131");
  EXPECT_EQ(t.GetInt("ID"), 1);
  t.Next();
  EXPECT_EQ(t.RecNo(), 3);
  // The second live row reads blank in every field except ID.
  for (const char* field : {"NOMBRE", "NUM", "HORAS", "ACTIVO", "PESO", "CANT", "FECHA"})
    EXPECT_EQ(t.GetText(field), "") << field;
  EXPECT_EQ(t.GetText("ID"), "3");
  t.Next();
  EXPECT_TRUE(t.Eof());

  // Its doubles and autoincrement counter are another program's to write.
  const std::string before = test::ReadFile(file);
  // Appending to this table must throw, and the file's bytes must be exactly as before the
  // attempt.
  EXPECT_THROW(t.Append(), Error);
  t.Close();
  EXPECT_EQ(test::ReadFile(file), before);
}

// The script writes four tables in other dialects and prints dbfread's view of them in the same
// tab format; the engine's dump must match it exactly.
TEST(DbfCrossCheck, ForeignDialectsReadAsDbfreadReadsThem) {
  TempDir dir;
  std::string expected;
  ASSERT_EQ(test::RunPython({Script("make_foreign_tables.py"), dir.path().string()}, &expected), 0)
      << expected;

  std::string actual;
  for (const char* name : {"SOLUC3.DBF", "SOLUCV.DBF", "SOLUC4.DBF", "OGR.DBF"}) {
    DbfTable t;
    t.Open(dir / name, OpenMode::Shared);
    actual += Join({"T", name});
    std::vector<std::string> names = t.FieldNames();
    names.insert(names.begin(), "F");
    actual += Join(names);
    for (t.First(); !t.Eof(); t.Next()) {
      std::vector<std::string> values = {"R"};
      for (const std::string& field : t.FieldNames())
        values.push_back(Cp1252ToUtf8(t.GetText(field)));
      actual += Join(values);
    }
  }
  EXPECT_EQ(actual, expected);

  // And the values SOLUC is read for, checked directly.
  DbfTable soluc;
  soluc.Open(dir / "SOLUCV.DBF", OpenMode::Exclusive);
  EXPECT_EQ(soluc.RowCount(), 4);
  ASSERT_TRUE(soluc.Locate("ASIG", {"ING"}));
  EXPECT_EQ(soluc.GetInt("DIA"), 5);
  EXPECT_EQ(soluc.GetText("HORA"), "12");
  EXPECT_EQ(soluc.GetText("PROF"), "MJé"_cp1252);
  // "*GUA" is in the file but marked deleted, so Locate must not find it.
  EXPECT_FALSE(soluc.Locate("ASIG", {"*GUA"}));  // deleted in the file
  DbfTable dbase3;
  dbase3.Open(dir / "SOLUC3.DBF", OpenMode::Shared);
  EXPECT_EQ(dbase3.RowCount(), 3);
  ASSERT_TRUE(dbase3.Locate("ASIG", {"MAT"}));
  EXPECT_EQ(dbase3.GetInt("HORA"), 3);
  EXPECT_DOUBLE_EQ(dbase3.GetFloat("R"), -3.5);
}

}  // namespace
}  // namespace tz
