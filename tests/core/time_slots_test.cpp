// DIASHORAST from the session lines: one row per day and line, read by position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "zarbowin/TableStore.h"
#include "zarbowin/WorkTables.h"
#include "jobs/TimeSlots.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

using test::ReadRows;
using test::Row;

class TimeSlotsTest : public ::testing::Test {
 protected:
  std::vector<Row> Build(const std::vector<std::string>& lines,
                         const std::string& language = kValencian) {
    state_.SessionLines = lines;
    state_.TextLanguage = language;
    state_.SelectedTemplate = "PLANT1";
    TableStore tables(dir_.path());
    BuildTimeSlots(state_, tables);
    tables.Commit();
    return ReadRows(dir_ / "DIASHORAST.DBF");
  }

  test::TempDir dir_;
  MainState state_;
};

TEST_F(TimeSlotsTest, NoLinesGiveAnEmptyTableWithTheFullLayout) {
  EXPECT_TRUE(Build({}).empty());
  DbfTable table;
  table.Open(dir_ / "DIASHORAST.DBF", OpenMode::Shared);
  EXPECT_EQ(
      table.FieldNames(),
      (std::vector<std::string>{"DIHO", "CODDIHO", "DIA", "TEXTODIA", "HORA", "TEXTOHOR",
                                "HORADESDE", "HORAHASTA", "MINUTOS", "SESION_ORDEN", "PLANTILLA"}));
}

TEST_F(TimeSlotsTest, OneLineGivesSevenDaysMondayFirst) {
  const std::vector<Row> rows = Build({" 1 de 08:00 a 08:55"});
  ASSERT_EQ(rows.size(), 7u);
  const Row monday = {{"DIHO", "11"},          {"CODDIHO", ""},        {"DIA", "1"},
                      {"TEXTODIA", "Dilluns"}, {"HORA", "1"},          {"TEXTOHOR", "1"},
                      {"HORADESDE", "08:00"},  {"HORAHASTA", "08:55"}, {"MINUTOS", "55"},
                      {"SESION_ORDEN", "1"},   {"PLANTILLA", "PLANT1"}};
  EXPECT_EQ(rows[0], monday);
  const char* names[] = {"Dilluns",   "Dimarts",  "Dimecres", "Dijous",
                         "Divendres", "Dissabte", "Diumenge"};
  for (int day = 1; day <= 7; ++day) {
    const Row& row = rows[day - 1];
    EXPECT_EQ(row.at("DIHO"), std::to_string(day) + "1");
    EXPECT_EQ(row.at("DIA"), std::to_string(day));
    EXPECT_EQ(row.at("TEXTODIA"), names[day - 1]);
    EXPECT_EQ(row.at("HORA"), "1");
  }
}

TEST_F(TimeSlotsTest, CastilianNamesOnlyForTheExactText) {
  struct Case {
    std::string language;
    const char* wednesday;
    const char* saturday;
  };
  const Case cases[] = {{"CASTELLANO", "Miércoles"_cp1252, "Sábado"_cp1252},
                        {"castellano", "Dimecres", "Dissabte"},
                        {kValencian, "Dimecres", "Dissabte"},
                        {"", "Dimecres", "Dissabte"}};
  for (const Case& c : cases) {
    const std::vector<Row> rows = Build({" 1 de 08:00 a 08:55"}, c.language);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[2].at("TEXTODIA"), c.wednesday) << c.language;
    EXPECT_EQ(rows[5].at("TEXTODIA"), c.saturday) << c.language;
  }
}

TEST_F(TimeSlotsTest, SlotsAreNumberedByPlaceNotByOrder) {
  std::vector<std::string> lines = {
      " 1 de 08:00 a 08:55", " 2 de 08:55 a 09:50", " 3 de 09:50 a 10:45", " 5 de 11:15 a 12:10",
      " 6 de 12:10 a 13:05", " 7 de 13:05 a 14:00", " 8 de 14:00 a 14:55", " 9 de 15:00 a 15:55",
      "10 de 15:55 a 16:50", "11 de 23:00 a 00:30"};
  const std::vector<Row> rows = Build(lines);
  ASSERT_EQ(rows.size(), 70u);

  const Row& fourth = rows[3 * 7];  // Monday of the fourth line, order 5
  EXPECT_EQ(fourth.at("DIHO"), "14");
  EXPECT_EQ(fourth.at("HORA"), "4");
  EXPECT_EQ(fourth.at("TEXTOHOR"), "5");
  EXPECT_EQ(fourth.at("SESION_ORDEN"), "5");

  std::vector<std::string> tenth;
  for (int day = 0; day < 7; ++day) tenth.push_back(rows[9 * 7 + day].at("DIHO"));
  EXPECT_EQ(tenth, (std::vector<std::string>{"110", "210", "310", "410", "510", "610", "710"}));
  EXPECT_EQ(rows[9 * 7].at("TEXTOHOR"), "11");
  EXPECT_EQ(rows[9 * 7].at("MINUTOS"), "-1350");  // across midnight, kept negative
  EXPECT_EQ(rows[9 * 7].at("HORADESDE"), "23:00");
}

TEST_F(TimeSlotsTest, BadLinesNameTheTemplateDayOrderAndValue) {
  struct Case {
    const char* line;
    const char* message;
  };
  const std::string time =
      "' no es una hora válida: debe tener la forma hh:mm, por ejemplo 08:05."_cp1252;
  const std::string at = "Plantilla horaria 'P1', día L (lunes), sesión de orden "_cp1252;
  const Case cases[] = {
      {" 1 de 8:00 a 8:55", "'1': la hora de inicio (hora_desde) '8:00"},
      {" 2 de 08:00:00 a 09:00:00", "'2': la hora de inicio (hora_desde) '08:00:00"},
      {" 3 de 08:00 a  a", "'3': la hora de fin (hora_hasta) ' a"},
      {"123 de 08:00 a 08:55",
       "'123': el orden (sesion_orden) debe ser un número de una o dos cifras."_cp1252},
      {"", "'': el orden (sesion_orden) debe ser un número de una o dos cifras."_cp1252},
  };
  state_.SelectedTemplate = "P1";
  for (const Case& c : cases) {
    state_.SessionLines = {" 1 de 07:00 a 07:55", c.line};
    TableStore tables(dir_.path());
    try {
      BuildTimeSlots(state_, tables);
      ADD_FAILURE() << "no error for '" << c.line << "'";
    } catch (const Error& e) {
      std::string expected = at + c.message;
      if (expected.find("hora_") != std::string::npos) expected += time;
      EXPECT_EQ(std::string(e.what()), expected) << c.line;
    }
    // The good line's rows were written; the bad line left no half-filled row.
    const std::vector<Row> rows = ReadRows(tables.PathOf(WorkTable::DiasHorasT));
    EXPECT_EQ(rows.size(), 7u) << c.line;
  }
}

}  // namespace
}  // namespace tz
