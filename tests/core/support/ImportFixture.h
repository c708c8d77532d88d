// ImportFixture: one ITACA to ZarboWin run over an XML text, in a temporary
// work directory, for testing the import steps one by one.
//
//   ImportFixture f;
//   f.LoadDoc(Centro("<aulas>...</aulas>"));
//   ConvertRooms(f.run);
//   auto rows = f.Rows(WorkTable::AulaT);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zarbowin/TableStore.h"
#include "text/TextHelpers.h"
#include "zarbowin/WorkTables.h"
#include "xml/XmlDocument.h"
#include "import/ImportRun.h"
#include "support/TestSupport.h"

namespace tz::test {

// A whole ITACA document around `collections`, declared Windows-1252 so that
// plain literals of the tests can be used in it.
inline std::string Centro(const std::string& collections) {
  return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<centro>" + collections + "</centro>";
}

struct ImportFixture {
  TempDir dir;
  XmlDocument doc;
  MainState state;
  TableStore tables{dir.path()};
  ScriptedUi ui;
  ImportRun run{doc, state, tables, ui};

  ImportFixture() { state.WorkDir = dir.path(); }

  void LoadDoc(const std::string& xmlBytes) {
    ASSERT_NO_THROW(doc.LoadBytes(xmlBytes, "prueba.xml"));
  }

  // Every row of a table as this run sees it (its new version when it created it).
  std::vector<Row> Rows(WorkTable table) const { return ReadRows(tables.PathOf(table)); }

  // Creates a table in the run, as an earlier step would, with these rows.
  // Values are text; numbers and logicals ("T"/"F") are converted by field type.
  void CreateTable(WorkTable table, const std::vector<Row>& rows) {
    tables.Create(table);
    DbfTable t = tables.Open(table, OpenMode::Shared);
    for (const Row& row : rows) {
      t.Append();
      for (const auto& [field, value] : row) SetField(t, table, field, value);
      t.Post();
    }
    t.Close();
  }

 private:
  static void SetField(DbfTable& t, WorkTable table, const std::string& field,
                       const std::string& value) {
    for (const FieldDef& def : LayoutOf(table).fields) {
      if (def.name != field) continue;
      switch (def.type) {
        case FieldType::Character:
          t.SetText(field, value);
          return;
        case FieldType::Integer:
          t.SetInt(field, StrToInt(value));
          return;
        case FieldType::Float:
          t.SetFloat(field, std::stod(value));
          return;
        case FieldType::Logical:
          t.SetBool(field, value == "T");
          return;
      }
    }
    ADD_FAILURE() << "la tabla " << TableName(table) << " no tiene el campo " << field;
  }
};

// The values of one field over a table's rows, in record order.
inline std::vector<std::string> Column(const std::vector<Row>& rows, const std::string& field) {
  std::vector<std::string> values;
  for (const Row& row : rows) values.push_back(row.at(field));
  return values;
}

}  // namespace tz::test
