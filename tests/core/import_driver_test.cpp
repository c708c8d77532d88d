// The ITACA to ZarboWin job around its steps: file choice, template dialog,
// outcome, run status, and the all-or-nothing replacement of the work tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "os/FileLock.h"
#include "zarbowin/WorkTables.h"
#include "import/ItacaToZarbo.h"
#include "support/TestSupport.h"
#include "os/PathText.h"

namespace tz {
namespace {

namespace fs = std::filesystem;
using test::ReadRows;
using test::Row;
using test::ScriptedUi;
using test::Snapshot;
using test::TempDir;

// XML declaration that heads every document built here; it names windows-1252 as the document's
// encoding.
const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n";

// One template P1 with two Monday sessions, listed with orden 2 before orden 1 so that the default
// choice has to sort them. DIASHORAST gets one row per session for each of seven days: these 2
// sessions give 14, and the single session of a dialog choice gives 7.
const std::string kTemplates =
    "<plantillas_horario>"
    "<plantilla_horario codigo=\"P1\" descripcion_val=\"Matí\" descripcion_cas=\"Mañana\" "
    "turno=\"Matí\"/>"
    "</plantillas_horario>"
    "<sesiones_horario>"
    "<sesion_horario plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"2\" hora_desde=\"08:55\" "
    "hora_hasta=\"09:50\"/>"
    "<sesion_horario plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"1\" hora_desde=\"08:00\" "
    "hora_hasta=\"08:55\"/>"
    "</sesiones_horario>"_cp1252;

// Two teachers who tutor two groups, and what `extra` adds: template P1 unless told.
std::string School(const std::string& extra = kTemplates) {
  // 1ESOA names its tutor only in tutor_ppal and 1ESOB only in tutor_sec, and there is no
  // horarios_grupo element unless `extra` brings one.
  return std::string(kDeclaration) +
         "<centro>"
         "<docentes>"
         "<docente apellido1=\"García\" apellido2=\"López\" nombre=\"Ana\" fecha_ingreso=\"\" "
         "documento=\"111A\" ensenanza=\"3\"/>"
         "<docente apellido1=\"Pérez\" apellido2=\"Soler\" nombre=\"Joan\" fecha_ingreso=\"\" "
         "documento=\"222B\" ensenanza=\"3\"/>"
         "</docentes>"
         "<grupos>"
         "<grupo codigo=\"1ESOA\" nombre=\"1r A\" turno=\"M\" ensenanza=\"3\" tutor_ppal=\"111A\" "
         "tutor_sec=\"\"/>"
         "<grupo codigo=\"1ESOB\" nombre=\"1r B\" turno=\"M\" ensenanza=\"3\" tutor_ppal=\"\" "
         "tutor_sec=\"222B\"/>"
         "</grupos>"
         "<contenidos>"
         "<contenido codigo=\"MAT1\" curso=\"C1\" nombre_val=\"Matemàtiques\" "
         "nombre_cas=\"Matemáticas\"/>"
         "<contenido codigo=\"VAL1\" curso=\"C1\" nombre_val=\"Valencià\" "
         "nombre_cas=\"Valenciano\"/>"
         "</contenidos>"_cp1252 +
         extra + "</centro>";
}

// Fixture with two separate temporary folders. Documents go to docs_, so a Snapshot of the work
// directory sees only what the job itself wrote or removed.
class ImportDriverTest : public ::testing::Test {
 protected:
  ImportDriverTest() {
    // WorkDir is a fresh, empty ztemp folder inside work_; FirstRunOnAnEmptyWorkDirectoryFinishes
    // relies on it starting empty.
    fs::create_directory(work_.path() / "ztemp");
    state_.WorkDir = work_.path() / "ztemp";
  }

  fs::path WriteDocument(const std::string& xml, const std::string& name = "centro.xml") {
    const fs::path file = docs_ / name;
    test::WriteFile(file, xml);
    return file;
  }

  // Resolved against state_.WorkDir at each call, so it follows the current value of that field.
  fs::path Table(WorkTable table) const { return state_.WorkDir / (TableName(table) + ".DBF"); }

  // Work tables of an earlier run: an old PROFT (teacher 111A under another code) and an .MDX.
  static void WriteEarlierRun(const fs::path& dir) {
    // Every rebuilt table is created empty with its own layout, so the earlier run looks complete
    // and only PROFT holds a row.
    for (WorkTable table : RebuiltTables())
      DbfTable::Create(dir / (TableName(table) + ".DBF"), LayoutOf(table).fields);
    DbfTable proft;
    proft.Open(dir / "PROFT.DBF", OpenMode::Shared);
    proft.Append();
    proft.SetText("ABREV", "OLD");
    proft.SetText("DNI", "111A");
    proft.Post();
    proft.Close();
    // The .MDX holds plain text, not a real index; tests only check whether a run leaves it in
    // place.
    test::WriteFile(dir / "PROFT.MDX", "index of the earlier run");
  }

  // Queues the document as the answer to the job's file choice and runs the job on the fixture's
  // state and UI. ScriptedUi answers file choices in the order they were queued, as the two runs
  // of RunAfterAFailedOneFinishes show.
  ImportResult Run(const fs::path& document) {
    ui_.files.push_back(document);
    return RunItacaToZarbo(state_, ui_);
  }

  TempDir work_;
  TempDir docs_;
  MainState state_;
  ScriptedUi ui_;
};

// With HostMode set, a finished run leaves RunStatus at 1 and the job buttons disabled. A wait
// cursor depth back at 0 shows that every wait cursor shown was taken back.
TEST_F(ImportDriverTest, FinishedRunSetsStatusDisablesButtonsAndCountsRows) {
  state_.HostMode = true;
  const ImportResult result = Run(WriteDocument(School()));

  EXPECT_EQ(result.outcome, JobOutcome::Finished);
  EXPECT_EQ(state_.RunStatus, 1);
  EXPECT_FALSE(state_.JobButtonsEnabled);
  EXPECT_EQ(ui_.messages, (std::vector<std::string>{"Proceso finalizado"}));
  EXPECT_TRUE(ui_.errors.empty());
  EXPECT_EQ(ui_.waitCursorDepth, 0);
  EXPECT_EQ(ui_.dialogsShown.size(), 1u);

  // The expected counts are read back from the DBF files, so rowsPerTable must match what was
  // really written. PROFT holds the document's two teachers, and DIASHORAST holds 2 sessions times
  // 7 days, which is 14.
  std::map<std::string, long> expected;
  for (WorkTable table : RebuiltTables()) {
    EXPECT_TRUE(fs::exists(Table(table))) << TableName(table);
    expected[TableName(table)] = static_cast<long>(ReadRows(Table(table)).size());
  }
  EXPECT_EQ(result.rowsPerTable, expected);
  EXPECT_EQ(result.rowsPerTable.at("PROFT"), 2);
  EXPECT_EQ(result.rowsPerTable.at("DIASHORAST"), 14);

  // The finished box carries the report: the rows written and where they went.
  ASSERT_EQ(ui_.reports.size(), 1u);
  EXPECT_EQ(ui_.reports[0], result.report.Text());
  // What the box counts to offer the report: every entry of every kind.
  long entries = 0;
  for (RunReport::Kind kind :
       {RunReport::Kind::LeftOut, RunReport::Kind::Incomplete, RunReport::Kind::Changed})
    entries += result.report.Count(kind);
  EXPECT_EQ(ui_.notices, std::vector<long>{entries});
  // Report lines end in CRLF, and each table line is indented by two spaces.
  EXPECT_NE(ui_.reports[0].find("  PROFT: 2\r\n"), std::string::npos) << ui_.reports[0];
  EXPECT_NE(ui_.reports[0].find("Tablas escritas en: " + PathText(state_.WorkDir)),
            std::string::npos)
      << ui_.reports[0];

  // Nothing of the run's staging is left behind.
  for (const auto& entry : fs::directory_iterator(state_.WorkDir))
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
}

// Without a usable document the job stops at once with NoFile. RunStatus is 0 without HostMode and
// -1 with it, the buttons stay enabled and WorkDir is unchanged.
TEST_F(ImportDriverTest, MissingDocumentStopsBeforeAnythingElse) {
  struct Case {
    bool hostMode;
    std::optional<fs::path> chosen;
    int runStatus;
  };
  // A path in docs_ that is never written.
  const fs::path missing = docs_ / "no-existe.xml";
  const Case cases[] = {{false, std::nullopt, 0},
                        {true, std::nullopt, -1},
                        {false, missing, 0},
                        {true, missing, -1},
                        {true, docs_.path(), -1}};  // a folder is no file
  // Each case builds its own state and UI, so no document name or status carries over. Only
  // WorkDir is shared, and it is snapshotted again before each run.
  for (const Case& c : cases) {
    MainState state;
    state.HostMode = c.hostMode;
    state.WorkDir = state_.WorkDir;
    ScriptedUi ui;
    // std::nullopt stands for a cancelled file choice; here no earlier XmlFileName is set, so
    // there is nothing to fall back on.
    ui.files.push_back(c.chosen);
    const auto before = Snapshot(state.WorkDir);

    const ImportResult result = RunItacaToZarbo(state, ui);

    EXPECT_EQ(result.outcome, JobOutcome::NoFile);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"No existe archivo"}));
    EXPECT_EQ(state.RunStatus, c.runStatus);
    EXPECT_TRUE(state.JobButtonsEnabled);
    EXPECT_EQ(Snapshot(state.WorkDir), before);
  }
}

// A cancelled choice falls back on the XmlFileName already in the state and runs with that
// document, unlike the nullopt cases above where no name was set.
TEST_F(ImportDriverTest, CancelledChoiceKeepsTheEarlierDocument) {
  state_.XmlFileName = WriteDocument(School());
  ui_.files.push_back(std::nullopt);
  EXPECT_EQ(RunItacaToZarbo(state_, ui_).outcome, JobOutcome::Finished);
  EXPECT_EQ(state_.XmlFileName, docs_ / "centro.xml");
}

// Each bad document is refused with one error and Failed, before the template dialog opens.
// RunStatus stays at 0 even in HostMode, and WorkDir stays as the earlier run left it.
TEST_F(ImportDriverTest, DocumentThatIsNotItacaIsRefusedBeforeAnyTableIsTouched) {
  WriteEarlierRun(state_.WorkDir);
  const auto before = Snapshot(state_.WorkDir);
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // `says` is the part of the error that must appear. For unreadable input it is the file name,
  // and for a wrong root it is the root's name. For a centro with no element that is read, it is a
  // sentence naming the file and the elements it lacks.
  const Case cases[] = {
      {"vacio.xml", "", "vacio.xml"},
      {"roto.xml", School().substr(0, 200), "roto.xml"},
      {"texto.xml", "esto no es XML", "texto.xml"},
      {"escuela.xml", std::string(kDeclaration) + "<escuela/>", "escuela"},
      // The answer written for ITACA: a centro with timetables and none of what is read.
      {"ResultadoDivavacentro.xml",
       std::string(kDeclaration) +
           "<centro><horarios_grupo><horario_grupo plantilla=\"P1\" grupo=\"1ESOA\"/>"
           "</horarios_grupo><horarios_ocupaciones/></centro>",
       "ResultadoDivavacentro.xml no es una exportación de ITACA de un centro: no tiene ningún "
       "elemento aula, docente"_cp1252},
      {"centro-vacio.xml", std::string(kDeclaration) + "<centro/>", "centro-vacio.xml no es"},
  };
  for (const Case& c : cases) {
    // Copying state_ keeps its WorkDir; HostMode is set to show that a failure still leaves
    // RunStatus at 0.
    MainState state = state_;
    state.HostMode = true;
    ScriptedUi ui;
    ui.files.push_back(WriteDocument(c.bytes, c.name));

    const ImportResult result = RunItacaToZarbo(state, ui);

    EXPECT_EQ(result.outcome, JobOutcome::Failed) << c.name;
    ASSERT_EQ(ui.errors.size(), 1u) << c.name;
    EXPECT_NE(ui.errors[0].find(c.says), std::string::npos) << ui.errors[0];
    EXPECT_TRUE(ui.messages.empty()) << c.name;
    EXPECT_TRUE(ui.dialogsShown.empty()) << c.name;
    EXPECT_EQ(state.RunStatus, 0) << c.name;
    EXPECT_TRUE(state.JobButtonsEnabled) << c.name;
    EXPECT_EQ(ui.waitCursorDepth, 0) << c.name;
    EXPECT_EQ(Snapshot(state.WorkDir), before) << c.name;
  }
}

// The dialog's TemplateChoice is copied into the state before any step runs, so every table is
// written with it.
TEST_F(ImportDriverTest, TemplateDialogChoiceReachesTheStateBeforeTheSteps) {
  state_.SelectedTemplate = "EARLIER";
  state_.TextLanguage = kValencian;
  // The scripted dialog checks that it was opened in ItacaToZarbo mode with SelectedTemplate
  // already emptied. It then picks P1 with a shift, a language and one session that all differ
  // from the document's.
  ui_.templateDialog = [](TemplateDialogMode mode, const MainState& state, const XmlDocument&) {
    EXPECT_EQ(mode, TemplateDialogMode::ItacaToZarbo);
    EXPECT_EQ(state.SelectedTemplate, "");  // emptied before the dialog opens
    TemplateChoice choice;
    choice.TemplateCode = "P1";
    choice.TemplateShift = "Tarde";
    choice.Language = "CASTELLANO";
    choice.Sessions = {{"1", "15:00", "15:55"}};
    return choice;
  };
  const ImportResult result = Run(WriteDocument(School(kTemplates)));

  ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui_.errors.empty() ? "" : ui_.errors[0]);
  EXPECT_EQ(ui_.dialogsShown.size(), 1u);
  EXPECT_EQ(state_.SelectedTemplate, "P1");
  EXPECT_EQ(state_.SelectedShift, "Tarde");
  EXPECT_EQ(state_.TextLanguage, "CASTELLANO");
  EXPECT_EQ(state_.Sessions, (std::vector<TemplateSession>{{"1", "15:00", "15:55"}}));

  // Every step ran with the dialog's choice: Castilian names and days, the shift.
  const std::vector<Row> subjects = ReadRows(Table(WorkTable::AsigNomT));
  ASSERT_FALSE(subjects.empty());
  EXPECT_EQ(subjects[0].at("NOMBRE"), "Matemáticas"_cp1252);
  const std::vector<Row> slots = ReadRows(Table(WorkTable::DiasHorasT));
  // One chosen session gives one row for each of seven days; the first row is Monday, named in
  // Castilian because of the chosen language.
  ASSERT_EQ(slots.size(), 7u);
  EXPECT_EQ(slots[0].at("TEXTODIA"), "Lunes");
  EXPECT_EQ(slots[0].at("PLANTILLA"), "P1");
}

// Without a scripted dialog, the default takes the first template element, its turno as the shift
// and its Monday sessions sorted by sesion_orden, although the document lists orden 2 first.
TEST_F(ImportDriverTest, DefaultDialogTakesTheFirstTemplateAndItsMondaySessions) {
  ASSERT_EQ(Run(WriteDocument(School(kTemplates))).outcome, JobOutcome::Finished);
  EXPECT_EQ(state_.SelectedTemplate, "P1");
  EXPECT_EQ(state_.SelectedShift, "Matí"_cp1252);  // a single template is read like any other
  EXPECT_EQ(state_.Sessions,
            (std::vector<TemplateSession>{{"1", "08:00", "08:55"}, {"2", "08:55", "09:50"}}));
  EXPECT_EQ(ReadRows(Table(WorkTable::DiasHorasT)).size(), 14u);
}

// Without template elements the templates are those its sessions name; a
// document with none to take is refused before anything is touched, since
// every session would be another template's and the idle groups and teachers
// (all of them) would go.
TEST_F(ImportDriverTest, WithoutTemplateElementsTheSessionsNameThem) {
  // Monday holds a session with an empty plantilla, which names no template, and a P2 session at
  // 15:00. P2's Tuesday session adds no rows, since the chosen case expects only 7 DIASHORAST
  // rows.
  const std::string monday =
      "<sesiones_horario>"
      "<sesion_horario plantilla=\"\" dia_semana=\"L\" sesion_orden=\"1\" "
      "hora_desde=\"07:00\" hora_hasta=\"07:55\"/>"
      "<sesion_horario plantilla=\"P2\" dia_semana=\"L\" sesion_orden=\"1\" "
      "hora_desde=\"15:00\" hora_hasta=\"15:55\"/>"
      "<sesion_horario plantilla=\"P2\" dia_semana=\"M\" sesion_orden=\"1\" "
      "hora_desde=\"15:00\" hora_hasta=\"15:55\"/>"
      "</sesiones_horario>";
  // A class session naming P2; on its own it does not make the document acceptable, as the second
  // case shows.
  const std::string classes =
      "<horarios_grupo>"
      "<horario_grupo plantilla=\"P2\" grupo=\"1ESOA\" curso=\"C1\" contenido=\"MAT1\" "
      "docente=\"111A\" aula=\"\"/>"
      "</horarios_grupo>";
  // A template element whose code is only a space does not count as a template, so the sessions
  // still decide and P2 is chosen.
  const std::string emptyCode =
      "<plantillas_horario><plantilla_horario codigo=\" \" descripcion_val=\"\" "
      "descripcion_cas=\"\" turno=\"\"/></plantillas_horario>";
  struct Case {
    const char* name;
    std::string extra;
    const char* chosen;  // nullptr: refused
  };
  const Case cases[] = {
      {"no template anywhere", "", nullptr},
      {"only the classes name one", classes, nullptr},
      {"a session without a code", "<sesiones_horario><sesion_horario plantilla=\"\" "
                                   "dia_semana=\"L\" sesion_orden=\"1\" hora_desde=\"07:00\" "
                                   "hora_hasta=\"07:55\"/></sesiones_horario>" + classes,
       nullptr},
      {"sessions name P2", monday + classes, "P2"},
      {"a template element without a code", emptyCode + monday + classes, "P2"},
  };
  // Each case gets a fresh work folder holding an earlier run, and SelectedTemplate set to KEPT,
  // so a refusal can be seen to change neither files nor state.
  for (const Case& c : cases) {
    TempDir work;
    MainState state;
    state.WorkDir = work.path();
    state.SelectedTemplate = "KEPT";
    WriteEarlierRun(work.path());
    const auto before = Snapshot(work.path());
    ScriptedUi ui;
    ui.files.push_back(WriteDocument(School(c.extra)));

    const ImportResult result = RunItacaToZarbo(state, ui);

    if (!c.chosen) {
      EXPECT_EQ(result.outcome, JobOutcome::Failed) << c.name;
      EXPECT_TRUE(result.withoutTemplates) << c.name;
      ASSERT_EQ(ui.errors.size(), 1u) << c.name;
      // The refusal message is compared whole, with the document's path as PathText renders it.
      EXPECT_EQ(ui.errors[0],
                "El documento " + PathText(docs_ / "centro.xml") +
                    " no tiene ninguna plantilla horaria (plantilla_horario), ni sesiones "
                    "(sesion_horario) que nombren una: sin ella no hay horas en las que poner el "
                    "horario. No se ha cambiado nada. Exporte de nuevo desde ITACA el horario "
                    "del centro con sus plantillas horarias.")
          << c.name;
      EXPECT_TRUE(ui.dialogsShown.empty()) << c.name;
      EXPECT_EQ(state.SelectedTemplate, "KEPT") << c.name;
      EXPECT_EQ(Snapshot(work.path()), before) << c.name;
      continue;
    }
    ASSERT_EQ(result.outcome, JobOutcome::Finished)
        << c.name << (ui.errors.empty() ? "" : ui.errors[0]);
    EXPECT_FALSE(result.withoutTemplates) << c.name;
    EXPECT_EQ(ui.dialogsShown.size(), 1u) << c.name;
    EXPECT_EQ(state.SelectedTemplate, c.chosen) << c.name;
    // P2's single Monday session, starting at 15:00, is spread over seven rows.
    const std::vector<Row> slots = ReadRows(work.path() / "DIASHORAST.DBF");
    ASSERT_EQ(slots.size(), 7u) << c.name;
    EXPECT_EQ(slots[0].at("PLANTILLA"), c.chosen) << c.name;
    EXPECT_EQ(slots[0].at("HORADESDE"), "15:00") << c.name;
  }
}

// WorkDir holds no earlier tables at all, so the job must not need any to exist.
TEST_F(ImportDriverTest, FirstRunOnAnEmptyWorkDirectoryFinishes) {
  ASSERT_TRUE(fs::is_empty(state_.WorkDir));
  const ImportResult result = Run(WriteDocument(School()));
  EXPECT_EQ(result.outcome, JobOutcome::Finished) << (ui_.errors.empty() ? "" : ui_.errors[0]);
}

// The tutors written to GRUPOST are the codes this run gives 111A and 222B, not OLD from the
// earlier PROFT. 1ESOB's tutor comes from tutor_sec because its tutor_ppal is empty.
TEST_F(ImportDriverTest, TutorsAreThisRunsTeachers) {
  WriteEarlierRun(state_.WorkDir);  // knows 111A as "OLD"
  ASSERT_EQ(Run(WriteDocument(School())).outcome, JobOutcome::Finished);
  const std::vector<Row> groups = ReadRows(Table(WorkTable::GruposT));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].at("TUTOR"), "GLA");
  EXPECT_EQ(groups[1].at("TUTOR"), "PSJ");
  // The earlier run's PROFT.MDX does not survive the replacement of the tables.
  EXPECT_FALSE(fs::exists(state_.WorkDir / "PROFT.MDX"));
}

TEST_F(ImportDriverTest, NameListsStartEmptyAtEachRun) {
  // The codes given out by an earlier run on the same state must not be taken
  // as used: the second run gives out the same codes again.
  ASSERT_EQ(Run(WriteDocument(School())).outcome, JobOutcome::Finished);
  ASSERT_EQ(Run(WriteDocument(School())).outcome, JobOutcome::Finished);
  const std::vector<Row> subjects = ReadRows(Table(WorkTable::AsigNomT));
  ASSERT_EQ(subjects.size(), 2u);
  // The ITACA codes come back unchanged in the second run, in document order.
  EXPECT_EQ(subjects[0].at("COD"), "MAT1");
  EXPECT_EQ(subjects[1].at("COD"), "VAL1");
}

// A failure late in the run leaves the work directory exactly as it was.
TEST_F(ImportDriverTest, FailingStepChangesNothing) {
  // The second horario_grupo lacks the aula attribute, which surfaces only when the group
  // timetables step reads it.
  const std::string badGroupSessions =
      "<horarios_grupo>"
      "<horario_grupo plantilla=\"P1\" grupo=\"1ESOA\" curso=\"C1\" contenido=\"MAT1\" "
      "docente=\"111A\" aula=\"\"/>"
      "<horario_grupo plantilla=\"P1\" grupo=\"1ESOA\" curso=\"C1\" contenido=\"MAT1\" "
      "docente=\"111A\"/>"
      "</horarios_grupo>";
  struct Case {
    const char* what;
    std::string document;
    std::vector<TemplateSession> sessions;  // what the dialog hands back
    const char* says;
  };
  // The second case fails on the dialog's sessions instead: '8:00' is refused, while the
  // document's own times are written as 08:00.
  const Case cases[] = {
      {"group session without aula", School(kTemplates + badGroupSessions), {}, "aula"},
      {"start time '8:00'",
       School(kTemplates),
       {{"1", "8:00", "8:55"}},
       "Plantilla horaria 'P1', día L (lunes), sesión de orden '1': la hora de inicio (hora_desde) "
       "'8:00' no es una hora válida"_cp1252},
  };
  for (const Case& c : cases) {
    TempDir work;
    MainState state;
    state.WorkDir = work.path();
    WriteEarlierRun(work.path());
    const auto before = Snapshot(work.path());

    ScriptedUi ui;
    ui.files.push_back(WriteDocument(c.document));
    // Every case's dialog picks P1 in Valencian and hands back that case's sessions, which are
    // empty for the first case.
    ui.templateDialog = [&c](TemplateDialogMode, const MainState&, const XmlDocument&) {
      TemplateChoice choice;
      choice.TemplateCode = "P1";
      choice.Language = kValencian;
      choice.Sessions = c.sessions;
      return choice;
    };
    const ImportResult result = RunItacaToZarbo(state, ui);

    EXPECT_EQ(result.outcome, JobOutcome::Failed) << c.what;
    ASSERT_EQ(ui.errors.size(), 1u) << c.what;
    EXPECT_NE(ui.errors[0].find(c.says), std::string::npos) << ui.errors[0];
    EXPECT_TRUE(ui.messages.empty()) << c.what;
    EXPECT_EQ(ui.waitCursorDepth, 0) << c.what;
    EXPECT_EQ(state.RunStatus, 0) << c.what;
    EXPECT_TRUE(state.JobButtonsEnabled) << c.what;
    // A failed run reports no counts, and the earlier run's tables, PROFT.MDX included, remain as
    // they were.
    EXPECT_TRUE(result.rowsPerTable.empty()) << c.what;
    EXPECT_EQ(Snapshot(work.path()), before) << c.what;
  }
}

TEST_F(ImportDriverTest, TableHeldByAnotherProgramStopsBeforeAnyStep) {
  WriteEarlierRun(state_.WorkDir);
  const auto before = Snapshot(state_.WorkDir);
  // A shared lock on ASIGT, kept alive until the end of the test, so it covers the whole run.
  const FileLock held = FileLock::Acquire(Table(WorkTable::AsigT), /*exclusive=*/false);
  // A group session is added so that the group timetables step would ask its template question if
  // it ran; the empty questions list shows that it never ran.
  const std::string withSessions =
      "<horarios_grupo>"
      "<horario_grupo plantilla=\"P1\" grupo=\"1ESOA\" curso=\"C1\" contenido=\"MAT1\" "
      "docente=\"111A\" aula=\"\"/>"
      "</horarios_grupo>";

  const ImportResult result = Run(WriteDocument(School(kTemplates + withSessions)));

  EXPECT_EQ(result.outcome, JobOutcome::Failed);
  ASSERT_EQ(ui_.errors.size(), 1u);
  EXPECT_NE(ui_.errors[0].find("ASIGT"), std::string::npos) << ui_.errors[0];
  EXPECT_TRUE(ui_.questions.empty());  // no step ran
  EXPECT_EQ(Snapshot(state_.WorkDir), before);
}

// A failed run must leave nothing behind that blocks the next one: with the same state and UI, the
// next run finishes with RunStatus 1.
TEST_F(ImportDriverTest, RunAfterAFailedOneFinishes) {
  // An unclosed centro element, refused as not ITACA.
  const fs::path broken = WriteDocument("<centro>", "roto.xml");
  ui_.files.push_back(broken);
  EXPECT_EQ(RunItacaToZarbo(state_, ui_).outcome, JobOutcome::Failed);
  EXPECT_EQ(Run(WriteDocument(School())).outcome, JobOutcome::Finished);
  EXPECT_EQ(state_.RunStatus, 1);
}

}  // namespace
}  // namespace tz
