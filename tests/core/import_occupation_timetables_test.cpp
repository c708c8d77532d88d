/*
 * Tests ConvertOccupationTimetables. The step reads horario_ocupacion elements from the loaded
 * document and matches each occupation against ASIGNOMT and each teacher's DNI against PROFT. Each
 * session adds one hour to ASIGT, either to a task row per teacher and occupation or to the
 * teacher's class row when the occupation names a class. It then recomputes SESIONES from HORAS on
 * every row. SetUp builds the three tables, and Run wraps the sessions in their collection, runs
 * the step and returns the ASIGT rows. Counters on the run tally the applied, other-template,
 * unknown-teacher and unknown-occupation sessions.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/Error.h"
#include "import/Steps.h"
#include "support/ImportFixture.h"

namespace tz::test {
namespace {

std::string Session(const std::string& plantilla, const std::string& occupation,
                    const std::string& teacher) {
  // The occupation carries a leading blank and the teacher a trailing one. The sessions below
  // still find OC1 and DNI 111, so the step trims both values before matching them.
  return "<horario_ocupacion plantilla=\"" + plantilla + "\" ocupacion=\" " + occupation +
         "\" docente=\"" + teacher + " \"/>";
}

struct OccupationTimetablesTest : ::testing::Test {
  ImportFixture f;

  void SetUp() override {
    // P1 matches the plantilla of most sessions below, but it filters only when
    // OnlySelectedTemplate is set, as the template test shows.
    f.state.SelectedTemplate = "P1";
    // MAT is a class (ESTAREA F) whose ABREV_ITACA M01 a session can name. *GUA and *BIB are tasks
    // reached through OC1 and OC2.
    f.CreateTable(
        WorkTable::AsigNomT,
        {{{"COD", "MAT"}, {"ABREV_ITACA", "M01"}, {"ESTAREA", "F"}},
         {{"COD", "*GUA"}, {"CODTAREA", "OC1"}, {"ABREV_ITACA", "OC1"}, {"ESTAREA", "T"}},
         {{"COD", "*BIB"}, {"CODTAREA", "OC2"}, {"ABREV_ITACA", "OC2"}, {"ESTAREA", "T"}}});
    f.CreateTable(WorkTable::ProfT,
                  {{{"ABREV", "PA"}, {"DNI", "111"}}, {{"ABREV", "PB"}, {"DNI", "222"}}});
    // Both class rows start with SESIONES 1111 whatever their HORAS, so a recomputed value shows
    // as a change: 3 hours becomes 111 and 5 becomes 11111.
    f.CreateTable(WorkTable::AsigT, {{{"CASIG", "MAT"},
                                      {"CPROF", "PA"},
                                      {"CGRUP", "1A"},
                                      {"HORAS", "3"},
                                      {"SESIONES", "1111"},
                                      {"CTAREA", "*479"},
                                      {"ASIG_ITACA", "M01"}},
                                     {{"CASIG", "MAT"},
                                      {"CPROF", "PB"},
                                      {"CGRUP", "1B"},
                                      {"HORAS", "5"},
                                      {"SESIONES", "1111"},
                                      {"CTAREA", "*479"},
                                      {"ASIG_ITACA", "M01"}}});
  }

  // Loads a document holding only the given sessions, runs the step once and returns ASIGT in row
  // order, with new task rows after the classes.
  std::vector<Row> Run(const std::string& sessions) {
    f.LoadDoc(Centro("<horarios_ocupaciones>" + sessions + "</horarios_ocupaciones>"));
    ConvertOccupationTimetables(f.run);
    return f.Rows(WorkTable::AsigT);
  }
};

TEST_F(OccupationTimetablesTest, WithoutSessionsASIGTStaysAsItIs) {
  const auto before = f.Rows(WorkTable::AsigT);
  EXPECT_EQ(Run(""), before);  // the 3-hour class keeps "1111"
}

TEST_F(OccupationTimetablesTest, OneTaskRowPerTeacherAndOccupation) {
  // Teacher 111 (PA) has two OC1 sessions and 222 (PB) has one. The sessions fold into one *GUA
  // row per teacher: PA gets HORAS 2 and SESIONES 11, and PB gets one hour.
  const auto rows =
      Run(Session("P1", "OC1", "111") + Session("P1", "OC1", "222") + Session("P1", "OC1", "111"));
  ASSERT_EQ(rows.size(), 4u);
  const Row expected = {{"CASIG", "*GUA"},  {"CPROF", "PA"},    {"CGRUP", ""},        {"CAULA", ""},
                        {"TURNO", ""},      {"NIVEL", ""},      {"CURSO", ""},        {"GRUPO", ""},
                        {"HORAS", "2"},     {"SESIONES", "11"}, {"NCONEX", ""},       {"CLAVE", ""},
                        {"CLAVECURSO", ""}, {"CTAREA", "*GUA"}, {"ASIG_ITACA", "OC1"}};
  EXPECT_EQ(rows[2], expected);
  EXPECT_EQ(rows[3].at("CPROF"), "PB");
  EXPECT_EQ(rows[3].at("SESIONES"), "1");
  // every row's sessions are recomputed, the classes' included
  EXPECT_EQ(Column(rows, "SESIONES"), (std::vector<std::string>{"111", "11111", "11", "1"}));
  // Each of the three sessions counts as applied, though they yield only two rows.
  EXPECT_EQ(f.run.counters.occupationSessionsApplied, 3);
}

TEST_F(OccupationTimetablesTest, ASingleSessionCounts) {
  // A collection holding a single session still adds its row: PB's *BIB with one hour.
  const auto rows = Run(Session("P1", "OC2", "222"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].at("CASIG"), "*BIB");
  EXPECT_EQ(rows[2].at("SESIONES"), "1");
}

TEST_F(OccupationTimetablesTest, TemplateFilterOnlyWhenTheUserAskedForIt) {
  const std::string sessions =
      Session("P1", "OC1", "111") + Session("P2", "OC1", "111") + Session("p1", "OC1", "111");
  // With the filter, only the exact P1 counts: P2 and the lower-case p1 are both tallied as other
  // template (2), and the row gets 1 hour. Without the filter, all three sessions add up to 3
  // hours and nothing is tallied.
  const struct {
    bool onlySelected;
    const char* hours;
    long otherTemplate;
  } cases[] = {{true, "1", 2}, {false, "3", 0}};
  for (const auto& c : cases) {
    // A fresh fixture per case, with ASIGT empty, so the lone task row and the counter belong to
    // that case alone.
    ImportFixture g;
    g.state.SelectedTemplate = "P1";
    g.run.OnlySelectedTemplate = c.onlySelected;
    g.CreateTable(WorkTable::AsigNomT, {{{"COD", "*GUA"}, {"ABREV_ITACA", "OC1"}}});
    g.CreateTable(WorkTable::ProfT, {{{"ABREV", "PA"}, {"DNI", "111"}}});
    g.CreateTable(WorkTable::AsigT, {});
    g.LoadDoc(Centro("<horarios_ocupaciones>" + sessions + "</horarios_ocupaciones>"));
    ConvertOccupationTimetables(g.run);
    const auto rows = g.Rows(WorkTable::AsigT);
    ASSERT_EQ(rows.size(), 1u) << c.onlySelected;
    EXPECT_EQ(rows[0].at("HORAS"), c.hours) << c.onlySelected;
    EXPECT_EQ(g.run.counters.occupationSessionsOtherTemplate, c.otherTemplate);
  }
}

TEST_F(OccupationTimetablesTest, AnOccupationWithAClassCodeAddsToThatTeachersClass) {
  // M01 is the ABREV_ITACA of PA's MAT class, so the hour lands on that row: HORAS goes from 3 to
  // 4, and the recomputed SESIONES has four ones. No task row is added.
  const auto rows = Run(Session("P1", "M01", "111"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("HORAS"), "4");
  EXPECT_EQ(rows[0].at("SESIONES"), "1111");
}

TEST_F(OccupationTimetablesTest, UnknownOccupationAndTeacherStillCount) {
  // Neither OC9 nor DNI 999 or 888 exists, yet both sessions add an hour. They go to one row with
  // empty CASIG, CTAREA and CPROF that keeps the raw OC9 in ASIG_ITACA, and each session bumps
  // both unknown counters.
  const auto rows = Run(Session("P1", "OC9", "999") + Session("P1", "OC9", "888"));
  ASSERT_EQ(rows.size(), 3u);  // both teachers unknown: one row with the empty teacher code
  EXPECT_EQ(rows[2].at("CASIG"), "");
  EXPECT_EQ(rows[2].at("CTAREA"), "");
  EXPECT_EQ(rows[2].at("CPROF"), "");
  EXPECT_EQ(rows[2].at("ASIG_ITACA"), "OC9");
  EXPECT_EQ(rows[2].at("HORAS"), "2");
  EXPECT_EQ(f.run.counters.occupationSessionsUnknownTeacher, 2);
  EXPECT_EQ(f.run.counters.occupationSessionsUnknownOccupation, 2);
}

TEST_F(OccupationTimetablesTest, LongClassesGetLongerSessions) {
  // Replaces the ASIGT that SetUp built.
  f.CreateTable(WorkTable::AsigT, {{{"CASIG", "MAT"}, {"HORAS", "15"}, {"ASIG_ITACA", "M01"}},
                                   {{"CASIG", "LEN"}, {"HORAS", "2.5"}, {"ASIG_ITACA", "L01"}}});
  const auto rows = Run(Session("P1", "OC1", "111"));
  // 15 hours exceed fourteen sessions, so the fourteen hold them with the first doubled: 2 + 13 ×
  // 1 = 15. 2.5 hours takes three sessions.
  EXPECT_EQ(Column(rows, "SESIONES"), (std::vector<std::string>{"21111111111111", "111", "1"}));
}

TEST_F(OccupationTimetablesTest, HoursBeyondFourteenSessionsNameTheRow) {
  // 200 hours cannot be spread over fourteen sessions. The error must name the table ASIGT and the
  // row's subject MAT.
  f.CreateTable(WorkTable::AsigT, {{{"CASIG", "MAT"}, {"CPROF", "PA"}, {"HORAS", "200"}}});
  try {
    Run(Session("P1", "OC1", "111"));
    ADD_FAILURE();
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("ASIGT"), std::string::npos) << message;
    EXPECT_NE(message.find("MAT"), std::string::npos) << message;
  }
}

// The three are read before the template is compared.
TEST_F(OccupationTimetablesTest, MissingAttributesEvenInAnotherTemplate) {
  // The filter is on and every element claims template P2, so a missing attribute must fail before
  // the element could be skipped.
  f.run.OnlySelectedTemplate = true;
  for (const char* attribute : {"plantilla", "ocupacion", "docente"}) {
    std::string element = "<horario_ocupacion";
    for (const char* a : {"plantilla", "ocupacion", "docente"})
      if (std::string(a) != attribute) element += std::string(" ") + a + "=\"P2\"";
    try {
      Run(element + "/>");
      ADD_FAILURE() << attribute;
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(attribute), std::string::npos) << message;
      EXPECT_NE(message.find("horario_ocupacion"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace tz::test
