// DIASHORAST from the template's sessions: one row per day and session.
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

// Each Build call reuses the same temp folder and state_, so cases run in a loop overwrite
// DIASHORAST.DBF in turn.
class TimeSlotsTest : public ::testing::Test {
 protected:
  // Sets the three inputs BuildTimeSlots reads from the state, builds into a fresh TableStore over
  // the temp folder, commits, and reads back the rows of DIASHORAST.DBF in file order. The
  // language defaults to kValencian.
  std::vector<Row> Build(const std::vector<TemplateSession>& sessions,
                         const std::string& language = kValencian) {
    state_.Sessions = sessions;
    state_.TextLanguage = language;
    state_.SelectedTemplate = "PLANT1";
    TableStore tables(dir_.path());
    BuildTimeSlots(state_, tables);
    // A store keeps its tables outside the folder until Commit, as the TableStore tests show, so
    // without this line ReadRows would find no table here.
    tables.Commit();
    return ReadRows(dir_ / "DIASHORAST.DBF");
  }

  test::TempDir dir_;
  MainState state_;
};

// Even with no sessions, the table is created and committed with all eleven fields; only the rows
// are missing.
TEST_F(TimeSlotsTest, NoSessionsGiveAnEmptyTableWithTheFullLayout) {
  EXPECT_TRUE(Build({}).empty());
  // The table is opened directly because ReadRows returns only rows, and an empty table has no row
  // to show its field names.
  DbfTable table;
  table.Open(dir_ / "DIASHORAST.DBF", OpenMode::Shared);
  EXPECT_EQ(
      table.FieldNames(),
      (std::vector<std::string>{"DIHO", "CODDIHO", "DIA", "TEXTODIA", "HORA", "TEXTOHOR",
                                "HORADESDE", "HORAHASTA", "MINUTOS", "SESION_ORDEN", "PLANTILLA"}));
}

// Rows come session by session, and each session gives seven rows, DIA 1 (Monday) to DIA 7
// (Sunday).
TEST_F(TimeSlotsTest, OneSessionGivesSevenDaysMondayFirst) {
  const std::vector<Row> rows = Build({{"1", "08:00", "08:55"}});
  ASSERT_EQ(rows.size(), 7u);
  // DIHO is the day followed by the slot's place: day 1, slot 1 gives "11". CODDIHO stays empty,
  // and MINUTOS is 08:55 minus 08:00, which is 55.
  const Row monday = {{"DIHO", "11"},          {"CODDIHO", ""},        {"DIA", "1"},
                      {"TEXTODIA", "Dilluns"}, {"HORA", "1"},          {"TEXTOHOR", "1"},
                      {"HORADESDE", "08:00"},  {"HORAHASTA", "08:55"}, {"MINUTOS", "55"},
                      {"SESION_ORDEN", "1"},   {"PLANTILLA", "PLANT1"}};
  EXPECT_EQ(rows[0], monday);
  const char* names[] = {"Dilluns",   "Dimarts",  "Dimecres", "Dijous",
                         "Divendres", "Dissabte", "Diumenge"};
  for (int day = 1; day <= 7; ++day) {
    const Row& row = rows[day - 1];
    // Day 3 with HORA 1 gives "31".
    EXPECT_EQ(row.at("DIHO"), std::to_string(day) + "1");
    EXPECT_EQ(row.at("DIA"), std::to_string(day));
    EXPECT_EQ(row.at("TEXTODIA"), names[day - 1]);
    EXPECT_EQ(row.at("HORA"), "1");
  }
}

// Only the exact uppercase text "CASTELLANO" gives Castilian day names. Lowercase, kValencian and
// the empty string all give the Valencian names.
TEST_F(TimeSlotsTest, CastilianNamesOnlyForTheExactText) {
  struct Case {
    std::string language;
    const char* wednesday;
    const char* saturday;
  };
  // The accented Castilian names use the _cp1252 literal because the table holds Windows-1252
  // bytes.
  const Case cases[] = {{"CASTELLANO", "Miércoles"_cp1252, "Sábado"_cp1252},
                        {"castellano", "Dimecres", "Dissabte"},
                        {kValencian, "Dimecres", "Dissabte"},
                        {"", "Dimecres", "Dissabte"}};
  for (const Case& c : cases) {
    const std::vector<Row> rows = Build({{"1", "08:00", "08:55"}}, c.language);
    ASSERT_EQ(rows.size(), 7u);
    // rows[2] is Wednesday and rows[5] is Saturday, because the single session's rows run from
    // Monday to Sunday.
    EXPECT_EQ(rows[2].at("TEXTODIA"), c.wednesday) << c.language;
    EXPECT_EQ(rows[5].at("TEXTODIA"), c.saturday) << c.language;
  }
}

// Order 4 is skipped, so from the fourth session on, HORA (the place in the list, counted from 1)
// and the order stop matching.
TEST_F(TimeSlotsTest, SlotsAreNumberedByPlaceNotByOrder) {
  const std::vector<TemplateSession> sessions = {
      {"1", "08:00", "08:55"}, {"2", "08:55", "09:50"}, {"3", "09:50", "10:45"},
      {"5", "11:15", "12:10"}, {"6", "12:10", "13:05"}, {"7", "13:05", "14:00"},
      {"8", "14:00", "14:55"}, {"9", "15:00", "15:55"}, {"10", "15:55", "16:50"},
      {"11", "23:00", "00:30"}};
  const std::vector<Row> rows = Build(sessions);
  ASSERT_EQ(rows.size(), 70u);

  // At seven rows per session, index 21 is Monday of the fourth listed session. Its HORA is 4, so
  // DIHO is "1" + "4", while TEXTOHOR and SESION_ORDEN carry its order, 5.
  const Row& fourth = rows[3 * 7];  // Monday of the fourth session, order 5
  EXPECT_EQ(fourth.at("DIHO"), "14");
  EXPECT_EQ(fourth.at("HORA"), "4");
  EXPECT_EQ(fourth.at("TEXTOHOR"), "5");
  EXPECT_EQ(fourth.at("SESION_ORDEN"), "5");

  std::vector<std::string> tenth;
  // The tenth session fills rows 63 to 69. Its HORA of 10 is appended as two digits, so Monday
  // gives "110" and Sunday gives "710".
  for (int day = 0; day < 7; ++day) tenth.push_back(rows[9 * 7 + day].at("DIHO"));
  EXPECT_EQ(tenth, (std::vector<std::string>{"110", "210", "310", "410", "510", "610", "710"}));
  EXPECT_EQ(rows[9 * 7].at("TEXTOHOR"), "11");
  // 00:30 is 30 minutes and 23:00 is 1380, and 30 - 1380 = -1350.
  EXPECT_EQ(rows[9 * 7].at("MINUTOS"), "-1350");  // across midnight, kept negative
  EXPECT_EQ(rows[9 * 7].at("HORADESDE"), "23:00");
}

// What the row holds of each value, one session at a time.
TEST_F(TimeSlotsTest, RowsTakeTheSessionsValues) {
  struct Case {
    TemplateSession session;
    const char* textohor;
    const char* sesionOrden;
    const char* minutos;
  };
  // Each session is built alone, so HORA is 1 in every case while TEXTOHOR and SESION_ORDEN follow
  // the parsed order.
  const Case cases[] = {
      {{"1", "08:00", "08:55"}, "1", "1", "55"},
      {{"07", "09:05", "10:00"}, "7", "7", "55"},  // a leading zero is not kept
      {{"00", "00:00", "23:59"}, "0", "0", "1439"},
      {{"99", "14:35", "14:35"}, "99", "99", "0"},
      {{"12", "23:00", "00:30"}, "12", "12", "-1350"},  // across midnight, kept negative
  };
  for (const Case& c : cases) {
    // Every one of the seven rows must carry the same session values; only the day fields differ.
    const std::vector<Row> rows = Build({c.session});
    ASSERT_EQ(rows.size(), 7u) << c.session.Order;
    for (const Row& row : rows) {
      EXPECT_EQ(row.at("TEXTOHOR"), c.textohor) << c.session.Order;
      EXPECT_EQ(row.at("SESION_ORDEN"), c.sesionOrden) << c.session.Order;
      EXPECT_EQ(row.at("HORADESDE"), c.session.Start) << c.session.Order;
      EXPECT_EQ(row.at("HORAHASTA"), c.session.End) << c.session.Order;
      EXPECT_EQ(row.at("MINUTOS"), c.minutos) << c.session.Order;
      EXPECT_EQ(row.at("HORA"), "1") << c.session.Order;
    }
  }
}

// Each case puts a valid session first and a faulty one second. The message names template P1, day
// L (lunes), the faulty session's order, and then the fault.
TEST_F(TimeSlotsTest, BadSessionsNameTheTemplateDayOrderAndValue) {
  struct Case {
    TemplateSession session;
    const char* message;
  };
  // Time faults end with this hint after the quoted value, and order faults end with the
  // one-or-two-digit rule.
  const std::string time =
      "' no es una hora válida: debe tener la forma hh:mm, por ejemplo 08:05."_cp1252;
  const std::string order =
      ": el orden (sesion_orden) debe ser un número de una o dos cifras."_cp1252;
  const std::string at = "Plantilla horaria 'P1', día L (lunes), sesión de orden "_cp1252;
  // A time must be exactly two digits, a colon and two digits, so a one-digit hour, seconds, an
  // empty value, a space or extra words all fail. An order must be one or two digits, so three or
  // four digits, an empty order, a letter or a sign all fail.
  const Case cases[] = {
      {{"1", "8:00", "8:55"}, "'1': la hora de inicio (hora_desde) '8:00"},
      {{"2", "08:00:00", "09:00:00"}, "'2': la hora de inicio (hora_desde) '08:00:00"},
      {{"3", "08:00", ""}, "'3': la hora de fin (hora_hasta) '"},
      {{"4", "08:00", "08 55"}, "'4': la hora de fin (hora_hasta) '08 55"},
      {{"5", "08:00 a 09:00", "10:00"}, "'5': la hora de inicio (hora_desde) '08:00 a 09:00"},
      {{"123", "08:00", "08:55"}, "'123'"},
      {{"1234", "08:00", "08:55"}, "'1234'"},  // the whole order, not the three the list shows
      {{"", "08:00", "08:55"}, "''"},
      {{"1a", "08:00", "08:55"}, "'1a'"},
      {{"-1", "08:00", "08:55"}, "'-1'"},
  };
  state_.SelectedTemplate = "P1";
  for (const Case& c : cases) {
    // The valid session goes first so the final check can show that nothing was written for it
    // either.
    state_.Sessions = {{"1", "07:00", "07:55"}, c.session};
    // Each case uses a fresh store that is never committed, and Exists asks that store whether it
    // made the table.
    TableStore tables(dir_.path());
    try {
      BuildTimeSlots(state_, tables);
      ADD_FAILURE() << "no error for '" << c.session.Order << "'";
    } catch (const Error& e) {
      std::string expected = at + c.message;
      // Any case message naming a hora_ field is a time fault and takes the time tail; every other
      // case takes the order tail.
      expected += expected.find("hora_") != std::string::npos ? time : order;
      EXPECT_EQ(std::string(e.what()), expected) << c.session.Order;
    }
    // Checked before the first row: not even the good session's rows are written.
    EXPECT_FALSE(tables.Exists(WorkTable::DiasHorasT)) << c.session.Order;
  }
}

}  // namespace
}  // namespace tz
