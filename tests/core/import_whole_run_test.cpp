// A whole ITACA to ZarboWin run on a small but complete school: every work
// table compared row by row with what ZarboWin must find.
//
// The school: two teachings, two courses, four groups (1ESOC has no class in
// the chosen template), five contents (Educació Física in both courses), two
// occupations, four teachers (Soler has nothing to teach), two rooms and two
// templates. The chosen template P1 has Monday sessions 2 and 1; the group
// sessions include one of template P2, one of a class not in the catalogue,
// one by an unknown teacher, one in an unknown room and a second teacher for
// Matemàtiques of 1ESOA.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Cp1252Literal.h"
#include "zarbowin/WorkTables.h"
#include "import/ItacaToZarbo.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

namespace fs = std::filesystem;
using test::ReadRows;
using test::Row;

// The school as ITACA exports it, turned into windows-1252 bytes by the _cp1252 suffix so they
// match the encoding the declaration names. Against P1, the eight group sessions give six applied
// rows. The P2 session and the FIS class, which is absent from the contents, are dropped. The
// sessions with the unknown teacher 999Z and the unknown room X99 still give rows, with that field
// left empty. The two sessions of MAT1 by 111A, in A101 and in LAB, fold into one row of two
// hours.
const char* kSchool = R"(<?xml version="1.0" encoding="windows-1252"?>
<centro codigo="46000001" denominacion="IES Prova" curso="2024" version="1">
 <ensenanzas>
  <ensenanza ensenanza="3" abreviatura="ESO"/>
  <ensenanza ensenanza="5" abreviatura="BAT"/>
 </ensenanzas>
 <cursos>
  <curso codigo="C1" abreviatura="1ESO" padre="" ensenanza="3"/>
  <curso codigo="C2" abreviatura="1BAT" padre="" ensenanza="5"/>
 </cursos>
 <cursos_grupo>
  <curso_grupo grupo="1ESOA" curso="C1"/>
  <curso_grupo grupo="1ESOB" curso="C1"/>
  <curso_grupo grupo="1ESOC" curso="C1"/>
  <curso_grupo grupo="1BATA" curso="C2"/>
 </cursos_grupo>
 <grupos>
  <grupo codigo="1ESOA" nombre="1r ESO A" turno="M" ensenanza="3" tutor_ppal="111A" tutor_sec=""/>
  <grupo codigo="1ESOB" nombre="1r ESO B" turno="M" ensenanza="3" tutor_ppal="" tutor_sec="222B"/>
  <grupo codigo="1ESOC" nombre="1r ESO C" turno="M" ensenanza="3" tutor_ppal="" tutor_sec=""/>
  <grupo codigo="1BATA" nombre="1r BAT A" turno="M" ensenanza="5" tutor_ppal="999Z" tutor_sec="111A"/>
 </grupos>
 <contenidos>
  <contenido codigo="MAT1" curso="C1" nombre_val="Matemàtiques" nombre_cas="Matemáticas"/>
  <contenido codigo="VAL1" curso="C1" nombre_val="Valencià" nombre_cas="Valenciano"/>
  <contenido codigo="EF" curso="C1" nombre_val="Educació Física" nombre_cas="Educación Física"/>
  <contenido codigo="MAT2" curso="C2" nombre_val="Matemàtiques" nombre_cas="Matemáticas"/>
  <contenido codigo="EF" curso="C2" nombre_val="Educació Física" nombre_cas="Educación Física"/>
 </contenidos>
 <ocupaciones>
  <ocupacion codigo="12345" nombre_val="Guàrdia" nombre_cas="Guardia"/>
  <ocupacion codigo="999" nombre_val="Reunió" nombre_cas="Reunión"/>
 </ocupaciones>
 <docentes>
  <docente apellido1="García" apellido2="López" nombre="Ana" fecha_ingreso="01/09/2010" documento="111A" ensenanza="3"/>
  <docente apellido1="Pérez" apellido2="Soler" nombre="Joan" fecha_ingreso="01/09/2015" documento="222B" ensenanza="3"/>
  <docente apellido1="Martí" apellido2="Ros" nombre="Pau" fecha_ingreso="01/09/2020" documento="333C" ensenanza="5"/>
  <docente apellido1="Soler" apellido2="Vidal" nombre="Marta" fecha_ingreso="01/09/2021" documento="444D" ensenanza="5"/>
 </docentes>
 <aulas>
  <aula codigo="A101" nombre="Aula 101"/>
  <aula codigo="LAB" nombre="Laboratori"/>
 </aulas>
 <plantillas_horario>
  <plantilla_horario codigo="P1" descripcion_val="Matí" descripcion_cas="Mañana" turno="Matí"/>
  <plantilla_horario codigo="P2" descripcion_val="Vesprada" descripcion_cas="Tarde" turno="Vesprada"/>
 </plantillas_horario>
 <sesiones_horario>
  <sesion_horario plantilla="P1" dia_semana="L" sesion_orden="2" hora_desde="08:55" hora_hasta="09:50"/>
  <sesion_horario plantilla="P1" dia_semana="L" sesion_orden="1" hora_desde="08:00" hora_hasta="08:55"/>
  <sesion_horario plantilla="P1" dia_semana="M" sesion_orden="1" hora_desde="08:00" hora_hasta="08:55"/>
  <sesion_horario plantilla="P2" dia_semana="L" sesion_orden="1" hora_desde="15:00" hora_hasta="15:55"/>
 </sesiones_horario>
 <horarios_grupo>
  <horario_grupo plantilla="P1" grupo="1ESOA" curso="C1" contenido="MAT1" docente="111A" aula="A101"/>
  <horario_grupo plantilla="P1" grupo="1ESOA" curso="C1" contenido="MAT1" docente="111A" aula="LAB"/>
  <horario_grupo plantilla="P1" grupo="1ESOA" curso="C1" contenido="MAT1" docente="222B" aula="A101"/>
  <horario_grupo plantilla="P1" grupo="1ESOB" curso="C1" contenido="VAL1" docente="222B" aula="X99"/>
  <horario_grupo plantilla="P2" grupo="1ESOA" curso="C1" contenido="VAL1" docente="111A" aula="A101"/>
  <horario_grupo plantilla="P1" grupo="1BATA" curso="C2" contenido="EF" docente="333C" aula="LAB"/>
  <horario_grupo plantilla="P1" grupo="1BATA" curso="C2" contenido="FIS" docente="333C" aula="LAB"/>
  <horario_grupo plantilla="P1" grupo="1ESOB" curso="C1" contenido="EF" docente="999Z" aula="A101"/>
 </horarios_grupo>
 <horarios_ocupaciones>
  <horario_ocupacion plantilla="P1" ocupacion="12345" docente="111A"/>
  <horario_ocupacion plantilla="P1" ocupacion="12345" docente="111A"/>
  <horario_ocupacion plantilla="P2" ocupacion="999" docente="222B"/>
  <horario_ocupacion plantilla="P1" ocupacion="999" docente="333C"/>
  <horario_ocupacion plantilla="P1" ocupacion="77777" docente="222B"/>
 </horarios_ocupaciones>
</centro>
)"_cp1252;

using Listing = std::vector<std::vector<std::string>>;  // values in the layout's field order

// Turns each listing into a row keyed by the table layout's field names, pairing values with
// fields by position. A listing of the wrong length is reported, and the loop stops at the shorter
// of the two so it never reads past either.
std::vector<Row> Expected(WorkTable table, const Listing& listing) {
  const std::vector<FieldDef>& fields = LayoutOf(table).fields;
  std::vector<Row> rows;
  for (const std::vector<std::string>& values : listing) {
    EXPECT_EQ(values.size(), fields.size()) << TableName(table);
    Row row;
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
      row[fields[i].name] = values[i];
    rows.push_back(row);
  }
  return rows;
}

// Fixture for one run. The constructor writes the school into its own documents folder and queues
// that file as the one the scripted UI hands over when asked for a document. The run's tables go
// to a separate work folder.
class WholeRunTest : public ::testing::Test {
 protected:
  WholeRunTest() {
    test::WriteFile(docs_ / "centro.xml", kSchool);
    state_.WorkDir = work_.path();
    ui_.files.push_back(docs_ / "centro.xml");
  }

  // Reads the table's DBF from the work folder and compares it with the listing in order, so row
  // order matters as much as content. The size check is an assertion so the loop never indexes
  // past the shorter list.
  void ExpectTable(WorkTable table, const Listing& listing) {
    const std::vector<Row> actual = ReadRows(work_ / (TableName(table) + ".DBF"));
    const std::vector<Row> expected = Expected(table, listing);
    ASSERT_EQ(actual.size(), expected.size()) << TableName(table);
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(actual[i], expected[i]) << TableName(table) << " row " << i + 1;
  }

  test::TempDir work_;
  test::TempDir docs_;
  MainState state_;
  test::ScriptedUi ui_;
};

TEST_F(WholeRunTest, ChosenTemplateOnlyWithIdleRemoval) {
  ui_.confirmations = {false, true};  // only the chosen template; remove the idle
  const ImportResult result = RunItacaToZarbo(state_, ui_);
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui_.errors.empty() ? "" : ui_.errors[0]);
  // One question for the several-templates choice and one for the idle removal, answered in that
  // order by the confirmations above.
  EXPECT_EQ(ui_.questions.size(), 2u);

  // Each course's first field is its abbreviation cut to three characters: 1ESO gives 1ES and 1BAT
  // gives 1BA.
  ExpectTable(WorkTable::CursosT,
              {{"1ES", "M", "ESO", "1", "C1", "1ESO"}, {"1BA", "M", "BAT", "1", "C2", "1BAT"}});
  // 1ESOC is gone, having no class in P1. The last field is the tutor's teacher code. 1ESOA has
  // 111A as main tutor (GLA). 1ESOB has no main tutor, so its second tutor 222B (PSJ) is used.
  // 1BATA's main tutor 999Z is no teacher, and it gets none even though its second tutor is known.
  ExpectTable(WorkTable::GruposT,
              {{"1ESOA", "M", "ESO", "1", "A", "1ESOA", "C1", "1r ESO A", "3", "GLA"},
               {"1ESOB", "M", "ESO", "1", "B", "1ESOB", "C1", "1r ESO B", "3", "PSJ"},
               {"1BATA", "M", "BAT", "1", "A", "1BATA", "C2", "1r BAT A", "5", ""}});
  // EF is shared by both courses, so it appears once and its teaching field is empty. The second
  // field of VAL1 shows that only ASCII letters are raised: Valencià becomes VALENCIà. Occupations
  // follow the contents, typed T instead of F. Their codes are a star and the code's last three
  // characters: 12345 gives *345 and 999 gives *999.
  ExpectTable(WorkTable::AsigNomT,
              {{"MAT1", "M", "Matemàtiques"_cp1252, "", "", "F", "ESO", "1", "MAT1"},
               {"VAL1", "VALENCIà"_cp1252, "Valencià"_cp1252, "", "", "F", "ESO", "1", "VAL1"},
               {"EF", "EF", "Educació Física"_cp1252, "", "", "F", "", "1", "EF"},
               {"MAT2", "M", "Matemàtiques"_cp1252, "", "", "F", "BAT", "1", "MAT2"},
               {"*345", "GUàRDIA"_cp1252, "Guàrdia"_cp1252, "", "12345", "T", "", "", "12345"},
               {"*999", "REUNIó"_cp1252, "Reunió"_cp1252, "", "999", "T", "", "", "999"}});
  // Soler, teacher 444D, is removed as idle since she teaches nothing in P1. Each code is the
  // initials of first surname, second surname and name: García López, Ana gives GLA.
  ExpectTable(WorkTable::ProfT,
              {{"GLA", "García López, Ana"_cp1252, "", "111A", "", "01/09/2010", "3"},
               {"PSJ", "Pérez Soler, Joan"_cp1252, "", "222B", "", "01/09/2015", "3"},
               {"MRP", "Martí Ros, Pau"_cp1252, "", "333C", "", "01/09/2020", "5"}});
  ExpectTable(WorkTable::AulaT,
              {{"A101", "Aula 101", "", "", "", "A101"}, {"LAB", "Laboratori", "", "", "", "LAB"}});
  // The class rows come before the occupation rows. The MAT1 sessions of 111A in A101 and LAB make
  // one row of two hours, keeping the first room, with 11 in the tenth field. The second teacher
  // 222B gets a row of his own, listed after the other classes. VAL1 of 1ESOB keeps teacher PSJ
  // but loses the unknown room X99, and EF of 1ESOB keeps its room but loses the unknown teacher
  // 999Z. Among the occupations, the two 12345 sessions of 111A fold into one. The unknown
  // occupation 77777 keeps only its teacher and its ITACA code.
  ExpectTable(
      WorkTable::AsigT,
      {{"MAT1", "GLA", "1ESOA", "A101", "M", "ESO", "1", "A", "2", "11", "", "1ESOA", "C1", "*479",
        "MAT1"},
       {"VAL1", "PSJ", "1ESOB", "", "M", "ESO", "1", "B", "1", "1", "", "1ESOB", "C1", "*479",
        "VAL1"},
       {"EF", "", "1ESOB", "A101", "M", "ESO", "1", "B", "1", "1", "", "1ESOB", "C1", "*479", "EF"},
       {"EF", "MRP", "1BATA", "LAB", "M", "BAT", "1", "A", "1", "1", "", "1BATA", "C2", "*479",
        "EF"},
       {"MAT1", "PSJ", "1ESOA", "A101", "M", "ESO", "1", "A", "1", "1", "", "1ESOA", "C1", "*479",
        "MAT1"},
       {"*345", "GLA", "", "", "", "", "", "", "2", "11", "", "", "", "*345", "12345"},
       {"*999", "MRP", "", "", "", "", "", "", "1", "1", "", "", "", "*999", "999"},
       {"", "PSJ", "", "", "", "", "", "", "1", "1", "", "", "", "", "77777"}});

  // The expected time grid. Every day of the week gets both Monday slots of P1, sorted by session
  // order even though the document lists order 2 first. The slot loop is outer, so all seven days
  // of slot 1 come before slot 2. Each code is the day number followed by the slot number, so
  // Tuesday's first slot is 21. The 55 matches the minutes from start to end of each slot.
  Listing slots;
  const char* days[] = {"Dilluns",   "Dimarts",  "Dimecres", "Dijous",
                        "Divendres", "Dissabte", "Diumenge"};
  const char* times[][2] = {{"08:00", "08:55"}, {"08:55", "09:50"}};
  for (int slot = 1; slot <= 2; ++slot)
    for (int day = 1; day <= 7; ++day)
      slots.push_back({std::to_string(day) + std::to_string(slot), "", std::to_string(day),
                       days[day - 1], std::to_string(slot), std::to_string(slot),
                       times[slot - 1][0], times[slot - 1][1], "55", std::to_string(slot), "P1"});
  ExpectTable(WorkTable::DiasHorasT, slots);

  // Row counts per table name as the run reports them, matching the listings above: six names,
  // eight class and occupation rows and fourteen slots.
  const std::map<std::string, long> rows = {{"ASIGNOMT", 6}, {"ASIGT", 8},       {"AULAT", 2},
                                            {"CURSOST", 2},  {"DIASHORAST", 14}, {"GRUPOST", 3},
                                            {"PROFT", 3}};
  EXPECT_EQ(result.rowsPerTable, rows);

  const ImportCounters& c = result.counters;
  // Of the eight group sessions, two are dropped, one for the other template and one not in the
  // catalogue. The unknown-teacher and unknown-room sessions are counted and are still among the
  // six applied.
  EXPECT_EQ(c.groupSessionsOtherTemplate, 1);
  EXPECT_EQ(c.groupSessionsNotInCatalogue, 1);
  EXPECT_EQ(c.groupSessionsUnknownTeacher, 1);
  EXPECT_EQ(c.groupSessionsUnknownRoom, 1);
  EXPECT_EQ(c.groupSessionsApplied, 6);
  // Of the five occupation sessions only the P2 one is dropped. The unknown occupation 77777 is
  // counted but still applied, giving four.
  EXPECT_EQ(c.occupationSessionsOtherTemplate, 1);
  EXPECT_EQ(c.occupationSessionsUnknownOccupation, 1);
  EXPECT_EQ(c.occupationSessionsUnknownTeacher, 0);
  EXPECT_EQ(c.occupationSessionsApplied, 4);
}

// With the data of every template no idle question is asked and nothing is removed. 1ESOC and
// Soler stay, the whole catalogue becomes classes, and no time grid is written.
TEST_F(WholeRunTest, AllTemplatesKeepsTheCatalogueAndEveryone) {
  ui_.confirmations = {true};  // the data of every template
  // CASTELLANO makes names come from nombre_cas, as the check on Matemáticas at the end shows.
  state_.TextLanguage = "CASTELLANO";
  // Answers the template dialog by choosing P1 and passing on the state's language.
  ui_.templateDialog = [](TemplateDialogMode, const MainState& state, const XmlDocument&) {
    TemplateChoice choice;
    choice.TemplateCode = "P1";
    choice.TemplateShift = "Matí"_cp1252;
    choice.Language = state.TextLanguage;
    return choice;
  };
  const ImportResult result = RunItacaToZarbo(state_, ui_);
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui_.errors.empty() ? "" : ui_.errors[0]);
  EXPECT_EQ(ui_.questions.size(), 1u);  // no idle question without the template's data

  // Every catalogue class (3 contents x 3 groups of C1, 2 of C2) with 4 hours,
  // then every teacher's occupations of all templates.
  const std::map<std::string, long> rows = {{"ASIGNOMT", 6}, {"ASIGT", 11 + 4}, {"AULAT", 2},
                                            {"CURSOST", 2},  {"DIASHORAST", 0}, {"GRUPOST", 4},
                                            {"PROFT", 4}};
  EXPECT_EQ(result.rowsPerTable, rows);
  const std::vector<Row> classes = ReadRows(work_ / "ASIGT.DBF");
  ASSERT_EQ(classes.size(), 15u);
  // Each catalogue class carries four hours, shown as 1111 in SESIONES, with no teacher assigned.
  EXPECT_EQ(classes[0].at("HORAS"), "4");
  EXPECT_EQ(classes[0].at("SESIONES"), "1111");
  EXPECT_EQ(classes[0].at("CPROF"), "");
  EXPECT_EQ(ReadRows(work_ / "ASIGNOMT.DBF")[0].at("NOMBRE"), "Matemáticas"_cp1252);
}

}  // namespace
}  // namespace tz
