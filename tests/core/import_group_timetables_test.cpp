/*
 * Tests ConvertGroupTimetables, the step that rebuilds the ASIGT class catalogue from the
 * document's horario_grupo sessions. Each test seeds GRUPOST, PROFT, AULAT and an ASIGT catalogue,
 * loads a document holding the given sessions, queues the answer to the template question, runs
 * the step and reads ASIGT back. Answering yes leaves the catalogue as it was. Answering no keeps
 * only sessions of the selected template: each class gets one row per teacher, with hours equal to
 * that teacher's sessions, and classes without sessions are dropped. The step also updates
 * counters and report entries. Malformed sessions raise an Error naming the element and the
 * attribute.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "import/Questions.h"
#include "import/Steps.h"
#include "support/ImportFixture.h"

namespace tz::test {
namespace {

// A catalogue row for one subject of one group. HORAS starts at 4 so the tests can see the step
// replace it with the session count, and CLAVE repeats the group code.
Row Class(const std::string& subject, const std::string& group, const std::string& content) {
  return {{"CASIG", subject}, {"CGRUP", group},     {"TURNO", "M"},     {"NIVEL", "ESO"},
          {"CURSO", "1"},     {"GRUPO", "A"},       {"HORAS", "4"},     {"SESIONES", "1111"},
          {"CLAVE", group},   {"CLAVECURSO", "C1"}, {"CTAREA", "*479"}, {"ASIG_ITACA", content}};
}

// Builds a horario_grupo element. The group gets a leading space and the content a trailing one,
// yet the tests match them to 1A and M01 and report them without the spaces.
std::string Session(const std::string& plantilla, const std::string& group,
                    const std::string& content, const std::string& teacher,
                    const std::string& room) {
  return "<horario_grupo plantilla=\"" + plantilla + "\" grupo=\" " + group +
         "\" curso=\"C1\" contenido=\"" + content + " \" docente=\"" + teacher + "\" aula=\"" +
         room + "\"/>";
}

struct GroupTimetablesTest : ::testing::Test {
  ImportFixture f;

  // Group 1A's TURNO T and NIVEL BAT in GRUPOST differ from the catalogue's M and ESO, which shows
  // where a new teacher's row takes those fields from.
  void SetUp() override {
    f.state.SelectedTemplate = "P1";
    f.CreateTable(WorkTable::GruposT, {{{"ABREV", "1A"},
                                        {"TURNO", "T"},
                                        {"NIVEL", "BAT"},
                                        {"CURSO", "1"},
                                        {"GRUPO", "A"},
                                        {"CLAVE", "1A"},
                                        {"CLAVECURSO", "C1"}},
                                       {{"ABREV", "1B"}, {"CLAVE", "1B"}, {"CLAVECURSO", "C1"}}});
    // PROFT maps DNI 111 to PA and 222 to PB, and AULAT maps the ITACA rooms R1 and R2 to AU1 and
    // AU2 through ABREV_ITACA.
    f.CreateTable(WorkTable::ProfT,
                  {{{"ABREV", "PA"}, {"DNI", "111"}}, {{"ABREV", "PB"}, {"DNI", "222"}}});
    f.CreateTable(WorkTable::AulaT, {{{"ABREV", "AU1"}, {"ABREV_ITACA", "R1"}},
                                     {{"ABREV", "AU2"}, {"ABREV_ITACA", "R2"}}});
    // Three catalogue classes: MAT for 1A and for 1B, and LEN for 1A, each with its ITACA content
    // code.
    f.CreateTable(WorkTable::AsigT, {Class("MAT", "1A", "M01"), Class("MAT", "1B", "M01"),
                                     Class("LEN", "1A", "L01")});
  }

  // Runs the step answering the question with `yes`.
  std::vector<Row> Run(const std::string& sessions, bool yes = false) {
    f.LoadDoc(Centro("<horarios_grupo>" + sessions + "</horarios_grupo>"));
    // The answer is queued before the step runs, so it is ready if the question is asked.
    f.ui.confirmations.push_back(yes);
    ConvertGroupTimetables(f.run);
    return f.Rows(WorkTable::AsigT);
  }
};

// With no session the step asks nothing, leaves ASIGT untouched and clears an OnlySelectedTemplate
// left from an earlier run.
TEST_F(GroupTimetablesTest, WithoutSessionsNothingIsAskedAndTheCatalogueStays) {
  const auto before = f.Rows(WorkTable::AsigT);
  f.run.OnlySelectedTemplate = true;  // left from an earlier run
  EXPECT_EQ(Run(""), before);
  EXPECT_TRUE(f.ui.questions.empty());
  EXPECT_FALSE(f.run.OnlySelectedTemplate);
}

// Two identical sessions answered yes: the catalogue stays as it was and OnlySelectedTemplate ends
// false.
TEST_F(GroupTimetablesTest, AnswerYesKeepsTheCatalogue) {
  const auto before = f.Rows(WorkTable::AsigT);
  EXPECT_EQ(Run(Session("P1", "1A", "M01", "111", "R1") + Session("P1", "1A", "M01", "111", "R1"),
                /*yes=*/true),
            before);
  EXPECT_FALSE(f.run.OnlySelectedTemplate);
  ASSERT_EQ(f.ui.questions.size(), 1u);
  EXPECT_EQ(f.ui.questions[0], kTemplateScopeQuestion);
  EXPECT_EQ(f.ui.asked, (std::vector<Question>{Question::TemplateScope}));
}

// The question text is compared byte for byte, CRLF line ends and escaped single bytes included.
TEST(GroupTimetablesQuestion, TextByteForByte) {
  const std::string expected =
      "                       !!! I M P O R T A N T E !!!                         \r\n"
      "Se han encontrado Datos que pueden pertenecer a varias Plantillas Horarias.\r\n"
      "RECOMENDAMOS IMPORTAR SOLAMENTE LOS DATOS PERTENECIENTES A UNA SOLA PLANTILLA.\r\n"
      "Si quiere Importar los Datos de todas las Plantillas Pulse el Bot\xF3n \"S\xED\".\r\n"
      "Para Importar solo los Datos de la Plantilla seleccionada,Pulse el Bot\xF3n \"No\".\r\n"
      "(Recomendamos Pulsar \"No\", y trabajar solo con datos de una Plantilla.)";
  EXPECT_EQ(kTemplateScopeQuestion, expected);
}

// One P1 session for 1A MAT by 111 leaves a single row, with teacher PA and HORAS 1 in place of 4;
// the other two classes go. The default answer, no, sets OnlySelectedTemplate.
TEST_F(GroupTimetablesTest, ASingleSessionKeepsItsClass) {
  const auto rows = Run(Session("P1", "1A", "M01", "111", "R1"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("CGRUP"), "1A");
  EXPECT_EQ(rows[0].at("CPROF"), "PA");
  EXPECT_EQ(rows[0].at("HORAS"), "1");
  EXPECT_TRUE(f.run.OnlySelectedTemplate);
}

// Worked case: 111 has three sessions, the first in R1, so PA's row gets HORAS 3 and AU1. 222 has
// two, the first in R2, so a new PB row gets HORAS 2 and AU2. It takes its group fields from
// GRUPOST and its subject fields from the catalogue row, and NCONEX is empty.
TEST_F(GroupTimetablesTest, EachTeacherOfAClassGetsARowWithItsOwnHours) {
  const auto rows =
      Run(Session("P1", "1A", "M01", "111", "R1") +  // A, A, A, then B, B
          Session("P1", "1A", "M01", "111", "R2") + Session("P1", "1A", "M01", "111", "R2") +
          Session("P1", "1A", "M01", "222", "R2") + Session("P1", "1A", "M01", "222", "R1"));
  ASSERT_EQ(rows.size(), 2u);  // the classes without sessions went
  EXPECT_EQ(rows[0].at("CPROF"), "PA");
  EXPECT_EQ(rows[0].at("HORAS"), "3");
  EXPECT_EQ(rows[0].at("CAULA"), "AU1");
  const Row second = {{"CASIG", "MAT"},     {"CPROF", "PB"},    {"CGRUP", "1A"},
                      {"CAULA", "AU2"},     {"TURNO", "T"},     {"NIVEL", "BAT"},
                      {"CURSO", "1"},       {"GRUPO", "A"},     {"HORAS", "2"},
                      {"SESIONES", "1111"}, {"NCONEX", ""},     {"CLAVE", "1A"},
                      {"CLAVECURSO", "C1"}, {"CTAREA", "*479"}, {"ASIG_ITACA", "M01"}};
  EXPECT_EQ(rows[1], second);
  EXPECT_EQ(f.run.counters.groupSessionsApplied, 5);
}

// Sessions alternating PA, PB, PA, PB still give one row per teacher, in the order each teacher
// first appears, with 2 hours each.
TEST_F(GroupTimetablesTest, ATeacherComingBackAddsToItsRow) {
  const auto rows =
      Run(Session("P1", "1A", "M01", "111", "R1") + Session("P1", "1A", "M01", "222", "R1") +
          Session("P1", "1A", "M01", "111", "R1") + Session("P1", "1A", "M01", "222", "R1"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Column(rows, "CPROF"), (std::vector<std::string>{"PA", "PB"}));
  EXPECT_EQ(Column(rows, "HORAS"), (std::vector<std::string>{"2", "2"}));
}

// P2 and lower-case p1 both count as another template. 1B's class loses its only session and goes,
// as does LEN, while 1A MAT keeps its two P1 sessions. The report entries follow document order.
TEST_F(GroupTimetablesTest, OnlyTheChosenTemplateCountsLetterCaseIncluded) {
  const auto rows =
      Run(Session("P1", "1A", "M01", "111", "R1") +
          Session("P2", "1B", "M01", "111", "R1") +  // 1B's only session: other template
          Session("p1", "1A", "L01", "111", "R1") + Session("P1", "1A", "M01", "111", "R1"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("CGRUP"), "1A");
  EXPECT_EQ(rows[0].at("ASIG_ITACA"), "M01");
  EXPECT_EQ(rows[0].at("HORAS"), "2");
  EXPECT_EQ(f.run.counters.groupSessionsOtherTemplate, 2);
  EXPECT_EQ(f.run.counters.groupSessionsApplied, 2);
  // Each session left out is in the report, named as ITACA knows it.
  using Kind = RunReport::Kind;
  ASSERT_EQ(f.run.report.Count(Kind::LeftOut, "sesión de grupo de otra plantilla"_cp1252), 2);
  EXPECT_EQ(f.run.report.Entries()[0].item,
            "grupo 1B, curso C1, contenido M01, docente 111, aula R1, plantilla P2");
  EXPECT_EQ(f.run.report.Entries()[1].item,
            "grupo 1A, curso C1, contenido L01, docente 111, aula R1, plantilla p1");
}

// Worked case: 999 and R9 are unknown, so the MAT row gets no teacher. The second session, whose
// empty teacher also maps to none, joins that row and brings AU2, giving HORAS 2. FIS has no
// catalogue row and is left out, and LEN by 111 in R9 keeps an empty CAULA. The totals are 3
// applied, 2 unknown teachers and 2 unknown rooms.
TEST_F(GroupTimetablesTest, UnknownTeacherRoomAndClass) {
  const auto rows = Run(Session("P1", "1A", "M01", "999", "R9") +  // neither teacher nor room known
                        Session("P1", "1A", "M01", "", "R2") +     // same (empty) teacher: room now
                        Session("P1", "1A", "FIS", "111", "R1") +  // no such class
                        Session("P1", "1A", "L01", "111", "R9"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("CPROF"), "");
  EXPECT_EQ(rows[0].at("CAULA"), "AU2");
  EXPECT_EQ(rows[0].at("HORAS"), "2");
  EXPECT_EQ(rows[1].at("ASIG_ITACA"), "L01");
  EXPECT_EQ(rows[1].at("CAULA"), "");
  EXPECT_EQ(f.run.counters.groupSessionsApplied, 3);
  EXPECT_EQ(f.run.counters.groupSessionsNotInCatalogue, 1);
  EXPECT_EQ(f.run.counters.groupSessionsUnknownTeacher, 2);
  EXPECT_EQ(f.run.counters.groupSessionsUnknownRoom, 2);

  using Kind = RunReport::Kind;
  const RunReport& report = f.run.report;
  EXPECT_EQ(report.Count(Kind::LeftOut), 1);
  EXPECT_EQ(
      report.Count(Kind::LeftOut, "sesión de grupo de una clase que no está en el catálogo"_cp1252),
      1);
  EXPECT_EQ(
      report.Count(Kind::Incomplete, "sesión de grupo sin profesor (docente desconocido)"_cp1252),
      2);
  EXPECT_EQ(report.Count(Kind::Incomplete, "sesión de grupo sin aula (aula desconocida)"_cp1252),
            2);
  for (const RunReport::Entry& e : report.Entries())
    EXPECT_NE(e.item.find("grupo 1A, curso C1, contenido "), std::string::npos) << e.item;
}

// With no selected template, only sessions whose plantilla is empty apply, so 1B by PB stays and
// the P1 session counts as another template's.
TEST_F(GroupTimetablesTest, WithoutTemplatesTheSessionsWithoutTemplateApply) {
  f.state.SelectedTemplate = "";
  const auto rows =
      Run(Session("", "1B", "M01", "222", "R1") + Session("P1", "1A", "M01", "111", "R1"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("CGRUP"), "1B");
  EXPECT_EQ(rows[0].at("CPROF"), "PB");
}

// The two LEN sessions make two rows and the other classes go; record numbers 1 and 2 show that
// the removed rows were packed out of the file.
TEST_F(GroupTimetablesTest, DeletedRowsLeaveTheFile) {
  Run(Session("P1", "1A", "L01", "111", "R1") + Session("P1", "1A", "L01", "222", "R1"));
  DbfTable t = f.tables.Open(WorkTable::AsigT, OpenMode::Shared);
  std::vector<long> recNos;
  for (t.First(); !t.Eof(); t.Next()) recNos.push_back(t.RecNo());
  EXPECT_EQ(recNos, (std::vector<long>{1, 2}));
}

// Each case puts a bad element before a good one. The step must throw an Error naming
// horario_grupo and the missing attribute: plantilla in the first case, and aula on a P1 session
// in the second.
TEST_F(GroupTimetablesTest, MissingAttributesNameElementAndAttribute) {
  const struct {
    std::string sessions;
    const char* attribute;
  } cases[] = {
      {"<horario_grupo grupo=\"1A\"/>" + Session("P1", "1A", "M01", "111", "R1"), "plantilla"},
      {"<horario_grupo plantilla=\"P1\" grupo=\"1A\" curso=\"C1\" contenido=\"M01\" "
       "docente=\"1\"/>" +
           Session("P1", "1A", "M01", "111", "R1"),
       "aula"},
  };
  for (const auto& c : cases) {
    try {
      Run(c.sessions);
      ADD_FAILURE() << c.attribute;
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.attribute), std::string::npos) << message;
      EXPECT_NE(message.find("horario_grupo"), std::string::npos) << message;
    }
  }
}

// A session of another template is skipped once its plantilla is read, so lacking every other
// attribute raises no error.
TEST_F(GroupTimetablesTest, SessionsOfOtherTemplatesNeedOnlyTheirTemplate) {
  EXPECT_EQ(Run("<horario_grupo plantilla=\"P2\"/>" + Session("P1", "1A", "M01", "111", "R1") +
                Session("P1", "1A", "M01", "111", "R1"))
                .size(),
            1u);
}

}  // namespace
}  // namespace tz::test
