// The ZarboWin to ITACA job end to end: SOLUC written by an independent dBase
// writer (python3-dbf), the other work tables by our engine, the written
// document read back with pugixml and checked with xmllint.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "zarbowin/WorkTables.h"
#include "export/ExportDate.h"
#include "export/ZarboToItaca.h"
#include "jobs/RunReport.h"
#include "support/TestSupport.h"
#include "os/PathText.h"

namespace fs = std::filesystem;

namespace tz {
namespace {

using test::ReadFile;
using test::ReadRows;
using test::Snapshot;
using test::TempDir;
using test::Utf8;
using test::WriteFile;

// The clock handed to RunZarboToItaca, so fecha_exportacion is the same on every run.
constexpr std::time_t kMoment = 1709622489;  // 2024-03-05 07:08:09 UTC
// The first message of every run, finished or not, and so the first entry each test expects in
// messages.
const char* const kNotice =
    "Deberá Abrir el fichero XML de ITACA,\r\ndesde el cual realizó la Importación a ZarboWin"_cp1252;

// One SOLUC row: ASIG, TAREA, DIA, HORA, CODGRUPO, PROF, AULA.
struct Sol {
  std::string asig, tarea;
  // DIA or HORA left at 0 is a row not placed, as the report's reason says.
  int dia = 0, hora = 0;
  std::string grupo, prof, aula;
};

std::string JsonText(const std::string& cp1252) {
  std::string out = "\"";
  for (unsigned char c : cp1252) {
    char buffer[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(Cp1252ToUnicode(c)));
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// One seven-element array per row, in SOLUC's field order ASIG, TAREA, DIA, HORA, CODGRUPO, PROF,
// AULA. A comma goes in only once out is longer than its opening "[", and no rows give "[]".
std::string Json(const std::vector<Sol>& rows) {
  std::string out = "[";
  for (const Sol& r : rows) {
    if (out.size() > 1) out += ",";
    out += "[" + JsonText(r.asig) + "," + JsonText(r.tarea) + "," + std::to_string(r.dia) + "," +
           std::to_string(r.hora) + "," + JsonText(r.grupo) + "," + JsonText(r.prof) + "," +
           JsonText(r.aula) + "]";
  }
  return out + "]";
}

// Runs the command through popen with stderr merged into stdout, collects all of its output, and
// returns its exit code. It returns -1 when popen fails or the process did not exit normally.
int Shell(const std::string& command, std::string* out = nullptr) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer{};
  std::string text;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The result with its trailing newlines stripped, so that counts compare as plain strings such as
// "2". xmllint's exit code is ignored, so on a bad expression the error text comes back and fails
// the comparison.
std::string XPath(const fs::path& file, const std::string& expression) {
  std::string out;
  Shell("xmllint --xpath '" + expression + "' '" + file.string() + "'", &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// Creates the table with its work-table layout and appends each row with text values only. Close
// runs before the job reads the file.
void AddRows(const fs::path& dir, WorkTable which, const std::vector<Fields>& rows) {
  const fs::path file = dir / (TableName(which) + ".DBF");
  DbfTable::Create(file, LayoutOf(which).fields);
  DbfTable table;
  table.Open(file, OpenMode::Shared);
  for (const Fields& row : rows) {
    table.Append();
    for (const auto& [field, value] : row) table.SetText(field, value);
    table.Post();
  }
  table.Close();
}

// The smallest document a finished run needs: the five header attributes, groups G1A and G2B that
// match GRUPOST's CLAVE, and template PL1, the template recorded in DIASHORAST.
const char* const kDocumentUtf8 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<centro codigo=\"46000001\" denominacion=\"IES\" curso=\"2024\" version=\"1.0\">"
    "<aulas><aula codigo=\"A101\" nombre=\"Aula\"/></aulas>"
    "<grupos><grupo codigo=\"G1A\"/><grupo codigo=\"G2B\"/></grupos>"
    "<plantillas_horario><plantilla_horario codigo=\"PL1\" descripcion_val=\"M\" "
    "descripcion_cas=\"M\" turno=\"M\"/></plantillas_horario></centro>\n";

// The template of the work tables, for documents written in a test.
const std::string kTemplatePL1 =
    "<plantillas_horario><plantilla_horario codigo=\"PL1\" descripcion_val=\"M\" "
    "descripcion_cas=\"M\" turno=\"M\"/></plantillas_horario>";

// One export scene: a work folder with an earlier import's tables, a folder
// for the documents, the window's state and a user whose template dialog hands
// back `sessions`. The ITACA codes come back from these rows; the letters
// say which table gave what.
struct ExportScene {
  TempDir work;
  TempDir docs;
  MainState state;
  test::ScriptedUi ui;
  // The template dialog's sessions. A SOLUC HORA is a position in this list: HORA 1 gives order 1
  // and 08:00–08:55, HORA 3 gives order 5 and 11:05–12:00, and HORA 4 is an unknown slot.
  std::vector<TemplateSession> sessions = {
      {"1", "08:00", "08:55"}, {"2", "08:55", "09:50"}, {"5", "11:05", "12:00"}};

  // TZ is pinned to UTC so the export date text is fixed. The tables map SOLUC codes to ITACA
  // codes: group 1A to G1A with ESO and C1, PR1 to 111A with E1, AU1 to A101, MAT to CMAT. *GUA is
  // the occupation OGUA. DIASHORAST records PL1 as the template the tables were prepared for.
  ExportScene() {
    setenv("TZ", "UTC", 1);
    tzset();
    state.WorkDir = work.path();
    AddRows(work.path(), WorkTable::GruposT,
            {{{"ABREV", "1A"}, {"CLAVE", "G1A"}, {"CLAVECURSO", "C1"}, {"ENSENANZA", "ESO"}},
             {{"ABREV", "2B"}, {"CLAVE", "G2B"}, {"CLAVECURSO", "C2"}, {"ENSENANZA", "BAT"}}});
    AddRows(work.path(), WorkTable::CursosT, {{{"ABREV", "1"}, {"CLAVE", "C1"}}});
    AddRows(work.path(), WorkTable::ProfT,
            {{{"ABREV", "PR1"}, {"DNI", "111A"}, {"ENSENANZA", "E1"}},
             {{"ABREV", "PR2"}, {"DNI", "222B"}, {"ENSENANZA", "E2"}}});
    AddRows(work.path(), WorkTable::AulaT, {{{"ABREV", "AU1"}, {"ABREV_ITACA", "A101"}}});
    AddRows(work.path(), WorkTable::AsigNomT,
            {{{"COD", "MAT"}, {"ABREV_ITACA", "CMAT"}},
             {{"COD", "HIS"}, {"ABREV_ITACA", "CHIS"}},
             {{"COD", "*GUA"}, {"ABREV_ITACA", "OGUA"}, {"CODTAREA", "OGUA"}}});
    AddRows(work.path(), WorkTable::AsigT, {{{"CASIG", "MAT"}, {"CGRUP", "1A"}}});
    AddRows(work.path(), WorkTable::DiasHorasT, {{{"HORA", "1"}, {"PLANTILLA", "PL1"}}});
    // The lambda reads sessions through this only when the dialog is shown, so a case may change
    // sessions after construction; the same capture is why copies are deleted below.
    ui.templateDialog = [this](TemplateDialogMode, const MainState&, const XmlDocument&) {
      TemplateChoice choice;
      choice.TemplateCode = "PL1";
      choice.TemplateShift = "M";
      choice.Language = "VALENCIÁ"_cp1252;
      choice.Sessions = sessions;
      return choice;
    };
  }

  // kind is passed to make_soluc.py as it stands ("db3", "vfp" and "db3-no-aula" are used). The
  // ASSERT returns only from this function, so callers keep running after a failed write.
  void WriteSoluc(const std::vector<Sol>& rows, const std::string& kind = "db3",
                  const std::string& name = "SOLUC.DBF") {
    std::string out;
    const int rc = test::RunPython({(test::SourceDir() / "tests/python/make_soluc.py").string(),
                                    (work / name).string(), kind, Json(rows)},
                                   &out);
    ASSERT_EQ(rc, 0) << out;
  }

  // Writing under the same name again replaces the earlier document.
  fs::path WriteDocument(const std::string& bytes, const std::string& name = "centro.xml") {
    WriteFile(docs / name, bytes);
    return docs / name;
  }

  // Queues the document for the file dialog, then runs the export with the fixed clock.
  ExportResult Run(const fs::path& document) {
    ui.files.push_back(document);
    return RunZarboToItaca(state, ui, [] { return kMoment; });
  }

  ExportScene(const ExportScene&) = delete;  // the template dialog refers to this scene
  ExportScene& operator=(const ExportScene&) = delete;
};

class ExportJobTest : public ::testing::Test, public ExportScene {
 protected:
  using ExportScene::Run;  // not the framework's own Run
};

// ---------------------------------------------------------------------------
// Records: a table of SOLUC contents and what each kind of record gets.

// Values of a record, attribute by attribute, joined by '|'.
std::vector<std::string> Records(const pugi::xml_document& doc, const char* path) {
  std::vector<std::string> records;
  for (const pugi::xpath_node& node : doc.select_nodes(path)) {
    std::string line;
    for (const pugi::xml_attribute& a : node.node().attributes()) {
      // Skips the separator only before the node's first attribute.
      if (a != node.node().first_attribute()) line += "|";
      line += a.value();
    }
    records.push_back(line);
  }
  return records;
}

// The eight exported counters in one comparable line; the writtenWithout counters are checked
// separately.
std::string CounterText(const ExportCounters& c) {
  std::ostringstream s;
  s << "class=" << c.classRecords << " occupation=" << c.occupationRecords
    << " notPlaced=" << c.notPlaced << " unknownGroup=" << c.unknownGroup
    << " unknownSubject=" << c.unknownSubject << " unknownOccupation=" << c.unknownOccupation
    << " unknownSlot=" << c.unknownSlot
    << " occupationUnknownTeacher=" << c.occupationUnknownTeacher;
  return s.str();
}

struct RecordCase {
  const char* name;
  std::vector<Sol> soluc;
  std::vector<std::string> classes;      // horario_grupo values
  std::vector<std::string> occupations;  // horario_ocupacion values
  const char* counters;
};

// The cases show the day letters: DIA 1 to 5 give L, M, X, J, V, DIA 7 gives D, and DIA 8 or 9
// give an empty dia_semana while the record is still written. Lookups are case sensitive, so group
// "1a" and subject "mat" count as unknown. A teacher or room that is not found leaves an empty
// attribute and keeps the row.
const std::vector<RecordCase>& RecordCases() {
  // In "a placed class", MAT becomes CMAT through ASIGNOMT, and 1A becomes G1A, ESO and C1 through
  // GRUPOST. PR1 becomes 111A and AU1 becomes A101. DIA 1 gives L, and HORA 1 gives the first
  // session, 1, 08:00–08:55. The record is "PL1|L|1|08:00|08:55|G1A|ESO|C1|CMAT|111A|A101|".
  static const std::vector<RecordCase> cases = {
      {"a placed class",
       {{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}},
       {"PL1|L|1|08:00|08:55|G1A|ESO|C1|CMAT|111A|A101|"},
       {},
       "class=1 occupation=0 notPlaced=0 unknownGroup=0 unknownSubject=0 unknownOccupation=0 "
       "unknownSlot=0 occupationUnknownTeacher=0"},
      {"rows not placed",
       {{"MAT", "X", 0, 1, "1A", "PR1", "AU1"},
        {"MAT", "X", 1, 0, "1A", "PR1", "AU1"},
        {"*GUA", "*GUA", 0, 2, "", "PR2", ""},
        {"*GUA", "*GUA", 2, 0, "", "PR2", ""}},
       {},
       {},
       "class=0 occupation=0 notPlaced=4 unknownGroup=0 unknownSubject=0 unknownOccupation=0 "
       "unknownSlot=0 occupationUnknownTeacher=0"},
      {"unknown group, subject or slot, letter case significant",
       {{"MAT", "X", 1, 1, "9Z", "PR1", "AU1"},
        {"MAT", "X", 1, 1, "1a", "PR1", "AU1"},
        {"ZZZ", "X", 1, 1, "1A", "PR1", "AU1"},
        {"mat", "X", 1, 1, "1A", "PR1", "AU1"},
        {"MAT", "X", 1, 4, "1A", "PR1", "AU1"}},
       {},
       {},
       "class=0 occupation=0 notPlaced=0 unknownGroup=2 unknownSubject=2 unknownOccupation=0 "
       "unknownSlot=1 occupationUnknownTeacher=0"},
      {"unknown teacher and room leave them empty, and no value of the row before reaches it",
       {{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}, {"HIS", "Y", 2, 2, "2B", "PRX", "AUX"}},
       {"PL1|L|1|08:00|08:55|G1A|ESO|C1|CMAT|111A|A101|", "PL1|M|2|08:55|09:50|G2B|BAT|C2|CHIS|||"},
       {},
       "class=2 occupation=0 notPlaced=0 unknownGroup=0 unknownSubject=0 unknownOccupation=0 "
       "unknownSlot=0 occupationUnknownTeacher=0"},
      {"a day number beyond seven goes out without its letter",
       {{"MAT", "X", 8, 1, "1A", "PR1", "AU1"}, {"*GUA", "*GUA", 9, 1, "", "PR1", ""}},
       {"PL1||1|08:00|08:55|G1A|ESO|C1|CMAT|111A|A101|"},
       {"PL1||1|08:00|08:55|111A|E1|OGUA"},
       "class=1 occupation=1 notPlaced=0 unknownGroup=0 unknownSubject=0 unknownOccupation=0 "
       "unknownSlot=0 occupationUnknownTeacher=0"},
      {"one slot on Monday and Friday: the slot's order and times, not its number",
       {{"MAT", "X", 1, 3, "1A", "PR1", "AU1"}, {"MAT", "X", 5, 3, "1A", "PR1", "AU1"}},
       {"PL1|L|5|11:05|12:00|G1A|ESO|C1|CMAT|111A|A101|",
        "PL1|V|5|11:05|12:00|G1A|ESO|C1|CMAT|111A|A101|"},
       {},
       "class=2 occupation=0 notPlaced=0 unknownGroup=0 unknownSubject=0 unknownOccupation=0 "
       "unknownSlot=0 occupationUnknownTeacher=0"},
      {"occupations take the teaching of their teacher",
       {{"*GUA", "*GUA", 3, 2, "", "PR2", ""}, {"*GUA", "*GUA", 7, 1, "1A", "PR1", "AU1"}},
       {},
       {"PL1|X|2|08:55|09:50|222B|E2|OGUA", "PL1|D|1|08:00|08:55|111A|E1|OGUA"},
       "class=0 occupation=2 notPlaced=0 unknownGroup=0 unknownSubject=0 unknownOccupation=0 "
       "unknownSlot=0 occupationUnknownTeacher=0"},
      {"unknown teacher: the class goes out, the occupation does not",
       {{"MAT", "X", 1, 1, "1A", "PRX", "AU1"}, {"*GUA", "*GUA", 1, 1, "", "PRX", ""}},
       {"PL1|L|1|08:00|08:55|G1A|ESO|C1|CMAT||A101|"},
       {},
       "class=1 occupation=0 notPlaced=0 unknownGroup=0 unknownSubject=0 unknownOccupation=0 "
       "unknownSlot=0 occupationUnknownTeacher=1"},
      {"unknown occupation or slot of an occupation",
       {{"*XXX", "*XXX", 1, 1, "", "PR1", ""}, {"*GUA", "*GUA", 1, 9, "", "PR1", ""}},
       {},
       {},
       "class=0 occupation=0 notPlaced=0 unknownGroup=0 unknownSubject=0 unknownOccupation=1 "
       "unknownSlot=1 occupationUnknownTeacher=0"},
      {"empty ASIG and TAREA is an occupation with an empty code",
       {{"", "", 1, 1, "1A", "PR1", "AU1"}},
       {},
       {},
       "class=0 occupation=0 notPlaced=0 unknownGroup=0 unknownSubject=0 unknownOccupation=1 "
       "unknownSlot=0 occupationUnknownTeacher=0"},
      {"classes and occupations keep SOLUC's order each in its own container",
       {{"*GUA", "*GUA", 2, 2, "", "PR2", ""},
        {"HIS", "Y", 3, 2, "2B", "PR2", "AU1"},
        {"*GUA", "*GUA", 4, 1, "", "PR1", ""},
        {"MAT", "X", 1, 1, "1A", "PR1", ""}},
       {"PL1|X|2|08:55|09:50|G2B|BAT|C2|CHIS|222B|A101|",
        "PL1|L|1|08:00|08:55|G1A|ESO|C1|CMAT|111A||"},
       {"PL1|M|2|08:55|09:50|222B|E2|OGUA", "PL1|J|1|08:00|08:55|111A|E1|OGUA"},
       "class=2 occupation=2 notPlaced=0 unknownGroup=0 unknownSubject=0 unknownOccupation=0 "
       "unknownSlot=0 occupationUnknownTeacher=0"},
  };
  // Built once on the first call and shared by both SOLUC kinds.
  return cases;
}

// dBase III (N fields) and Visual FoxPro (I fields), as ZarboWin versions write them.
class RecordCasesTest : public ExportJobTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RecordCasesTest, EachCaseWritesExactlyItsRecords) {
  const fs::path document = WriteDocument(kDocumentUtf8);
  for (const RecordCase& c : RecordCases()) {
    SCOPED_TRACE(c.name);
    // The earlier case's SOLUC is removed, so each case starts from its own rows alone.
    fs::remove(work / "SOLUC.DBF");
    WriteSoluc(c.soluc, GetParam());
    const ExportResult result = Run(document);
    // On failure, the last error shown is printed.
    ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui.errors.empty() ? "" : ui.errors.back());

    pugi::xml_document written;
    ASSERT_TRUE(written.load_file(result.outputFile.c_str()));
    EXPECT_EQ(Records(written, "/centro/horarios_grupo/horario_grupo"), c.classes);
    EXPECT_EQ(Records(written, "/centro/horarios_ocupaciones/horario_ocupacion"), c.occupations);
    EXPECT_EQ(CounterText(result.counters), c.counters);
  }
}

INSTANTIATE_TEST_SUITE_P(SolucKinds, RecordCasesTest, ::testing::Values("db3", "vfp"));

// Every SOLUC row left out and every record written incomplete is in the
// report, named by its row, with its reason; the incomplete ones are counted.
TEST_F(ExportJobTest, TheReportNamesEachRowLeftOutAndEachRecordWrittenIncomplete) {
  // Nine rows, one reason each. Row 5 yields two Incomplete entries (no teacher, no room), so the
  // report has ten entries. Rows 5 and 6 are written horario_grupo, and row 9 is a written
  // horario_ocupacion.
  WriteSoluc({{"MAT", "X", 0, 1, "1A", "PR1", "AU1"},
              {"MAT", "X", 1, 1, "9Z", "PR1", "AU1"},
              {"ZZZ", "X", 1, 1, "1A", "PR1", "AU1"},
              {"MAT", "X", 1, 4, "1A", "PR1", "AU1"},
              {"HIS", "Y", 2, 2, "2B", "PRX", "AUX"},
              {"MAT", "X", 8, 1, "1A", "PR1", "AU1"},
              {"*XXX", "*XXX", 1, 1, "", "PR1", ""},
              {"*GUA", "*GUA", 1, 1, "", "PRX", ""},
              {"*GUA", "*GUA", 9, 1, "", "PR1", ""}});
  const ExportResult result = Run(WriteDocument(kDocumentUtf8));
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui.errors.empty() ? "" : ui.errors[0]);

  std::vector<std::string> entries;
  // Each entry flattened to "heading | reason | item", for comparison in report order.
  for (const RunReport::Entry& e : result.report.Entries())
    entries.push_back(std::string(KindHeading(e.kind)) + " | " + e.reason + " | " + e.item);
  const std::string out = KindHeading(RunReport::Kind::LeftOut);
  const std::string incomplete = KindHeading(RunReport::Kind::Incomplete);
  EXPECT_EQ(
      entries,
      (std::vector<std::string>{
          out + " | fila de SOLUC sin colocar (DIA u HORA 0) | fila 1 de SOLUC (grupo 1A, "
                "asignatura MAT, profesor PR1, aula AU1, día 0, hora 1)"_cp1252,
          out + " | clase de un grupo que no está en GRUPOST | fila 2 de SOLUC (grupo 9Z, "
                "asignatura MAT, profesor PR1, aula AU1, día 1, hora 1)"_cp1252,
          out + " | clase de una asignatura que no está en ASIGNOMT | fila 3 de SOLUC (grupo 1A, "
                "asignatura ZZZ, profesor PR1, aula AU1, día 1, hora 1)"_cp1252,
          out + " | sesión en una HORA que no está en DIASHORAST | fila 4 de SOLUC (grupo 1A, "
                "asignatura MAT, profesor PR1, aula AU1, día 1, hora 4)"_cp1252,
          incomplete +
              " | horario_grupo escrito sin docente (profesor desconocido) | fila 5 de "
              "SOLUC (grupo 2B, asignatura HIS, profesor PRX, aula AUX, día 2, hora 2)"_cp1252,
          incomplete +
              " | horario_grupo escrito sin aula (aula desconocida o sin aula) | fila 5 "
              "de SOLUC (grupo 2B, asignatura HIS, profesor PRX, aula AUX, día 2, hora 2)"_cp1252,
          incomplete +
              " | horario_grupo escrito sin dia_semana (DIA fuera de 1 a 7) | fila 6 de "
              "SOLUC (grupo 1A, asignatura MAT, profesor PR1, aula AU1, día 8, hora 1)"_cp1252,
          out + " | ocupación que no está en ASIGNOMT | fila 7 de SOLUC (ocupación *XXX, "
                "profesor PR1, día 1, hora 1)"_cp1252,
          out + " | ocupación de un profesor que no está en PROFT | fila 8 de SOLUC (ocupación "
                "*GUA, profesor PRX, día 1, hora 1)"_cp1252,
          incomplete + " | horario_ocupacion escrito sin dia_semana (DIA fuera de 1 a 7) | fila 9 "
                       "de SOLUC (ocupación *GUA, profesor PR1, día 9, hora 1)"_cp1252,
      }));
  // Row 5 lacks both teacher and room, and rows 6 and 9 both lack a day, which gives 1, 1 and 2.
  EXPECT_EQ(result.counters.writtenWithoutTeacher, 1);
  EXPECT_EQ(result.counters.writtenWithoutRoom, 1);
  EXPECT_EQ(result.counters.writtenWithoutDay, 2);
  EXPECT_EQ(result.report.Rows(),
            (std::map<std::string, long>{{"horario_grupo", 2}, {"horario_ocupacion", 1}}));
  const std::string text = result.report.Text();
  // The report's text must name the written output file.
  EXPECT_NE(text.find(PathText(result.outputFile)), std::string::npos) << text;
}

// A subject row with an empty COD and ABREV_ITACA OVACIA is added. The empty ASIG and TAREA that
// were counted as an unknown occupation in the cases above now resolve to OVACIA.
TEST_F(ExportJobTest, AnOccupationWithAnEmptyCodeGoesOutWhenASubjectRowHasAnEmptyCode) {
  DbfTable table;
  table.Open(work / "ASIGNOMT.DBF", OpenMode::Exclusive);
  table.Append();
  table.SetText("ABREV_ITACA", "OVACIA");
  table.Post();
  table.Close();
  WriteSoluc({{"", "", 1, 1, "", "PR1", ""}});

  const ExportResult result = Run(WriteDocument(kDocumentUtf8));
  ASSERT_EQ(result.outcome, JobOutcome::Finished);
  pugi::xml_document written;
  ASSERT_TRUE(written.load_file(result.outputFile.c_str()));
  EXPECT_EQ(Records(written, "/centro/horarios_ocupaciones/horario_ocupacion"),
            std::vector<std::string>{"PL1|L|1|08:00|08:55|111A|E1|OVACIA"});
}

TEST_F(ExportJobTest, EveryRecordCarriesEveryAttributeInOrder) {
  // Row 1's group 9Z is unknown, so the first horario_grupo is the HIS row. Its teacher and room
  // are unknown, yet docente and aula must still be present, empty.
  WriteSoluc({{"MAT", "X", 1, 1, "9Z", "", ""},  // passed over
              {"HIS", "Y", 2, 2, "2B", "PRX", "AUX"},
              {"*GUA", "*GUA", 1, 1, "", "PR1", ""}});
  const ExportResult result = Run(WriteDocument(kDocumentUtf8));
  ASSERT_EQ(result.outcome, JobOutcome::Finished);

  pugi::xml_document written;
  ASSERT_TRUE(written.load_file(result.outputFile.c_str()));
  const auto names = [](pugi::xml_node node) {
    std::string text;
    for (const pugi::xml_attribute& a : node.attributes()) text += std::string(a.name()) + " ";
    return text;
  };
  const pugi::xml_node group = written.select_node("/centro/horarios_grupo/horario_grupo").node();
  EXPECT_EQ(names(group),
            "plantilla dia_semana sesion_orden hora_desde hora_hasta grupo ensenanza curso "
            "contenido docente aula idioma ");
  const pugi::xml_node occupation =
      written.select_node("/centro/horarios_ocupaciones/horario_ocupacion").node();
  EXPECT_EQ(names(occupation),
            "plantilla dia_semana sesion_orden hora_desde hora_hasta docente ensenanza ocupacion ");
}

// ---------------------------------------------------------------------------
// The written document.

TEST_F(ExportJobTest, NewRootWithTrimmedHeaderAndBothContainersEvenWhenEmpty) {
  // The document has a comment, an extra root attribute, padded header values, an old
  // horarios_grupo and rooms; none of these may reach the output's root unchanged.
  WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}, {"MAT", "X", 2, 1, "1A", "PR1", "AU1"}});
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const fs::path document = WriteDocument(
      declaration +
      "\n<!-- exportado por ITACA -->\n"
      "<centro otro=\"x\" codigo=\"  46000001 \" denominacion=\" IES Sant Vicent\" curso=\"2024 \" "
      "version=\" 1.0\">\n  <aulas><aula codigo=\"A101\" nombre=\"Aula\"/></aulas>\n"
      "  <grupos><grupo codigo=\"G1A\"/></grupos>\n"
      "  <horarios_grupo><horario_grupo plantilla=\"VIEJA\"/></horarios_grupo>\n" +
      kTemplatePL1 + "\n</centro>\n");
  // The chosen document's bytes, for the check that the run leaves it alone.
  const std::string chosenBytes = ReadFile(document);

  const ExportResult result = Run(document);
  ASSERT_EQ(result.outcome, JobOutcome::Finished);
  // For centro.xml the output is ResultadoDivavacentro.xml, in the same folder.
  EXPECT_EQ(result.outputFile, docs / "ResultadoDivavacentro.xml");
  EXPECT_EQ(ReadFile(document), chosenBytes) << "the chosen document is never written";

  const fs::path out = result.outputFile;
  const std::string bytes = ReadFile(out);
  // The output begins with exactly the chosen document's declaration.
  EXPECT_EQ(bytes.rfind(declaration, 0), 0u) << bytes;
  EXPECT_NE(bytes.find("<!-- exportado por ITACA -->"), std::string::npos);

  std::string lint;
  EXPECT_EQ(Shell("xmllint --noout '" + out.string() + "'", &lint), 0) << lint;
  pugi::xml_document written;
  ASSERT_TRUE(written.load_file(out.c_str()));
  const pugi::xml_node root = written.document_element();
  std::string header;
  for (const pugi::xml_attribute& a : root.attributes())
    header += std::string(a.name()) + "=" + a.value() + ";";
  // Values are trimmed and "otro" is dropped. fecha_exportacion goes between curso and version.
  // The date text is Windows-1252 and is turned into UTF-8 because the document is UTF-8.
  EXPECT_EQ(header, "codigo=46000001;denominacion=IES Sant Vicent;curso=2024;fecha_exportacion=" +
                        Cp1252ToUtf8(ExportDateText(kMoment)) + ";version=1.0;");
  EXPECT_EQ(XPath(out, "count(/centro/*)"), "2");
  EXPECT_EQ(XPath(out, "name(/centro/*[1])"), "horarios_grupo");
  EXPECT_EQ(XPath(out, "name(/centro/*[2])"), "horarios_ocupaciones");
  EXPECT_EQ(XPath(out, "count(//horario_grupo)"), "2");
  EXPECT_EQ(XPath(out, "count(/centro/horarios_ocupaciones/*)"), "0");
  // No text nodes at all under the root, so the output carries no indentation or line breaks
  // inside it.
  EXPECT_EQ(XPath(out, "count(/centro//text())"), "0") << "no text or white space inside the root";
  EXPECT_EQ(XPath(out, "count(//aula)"), "0") << "nothing of the old root";
}

TEST_F(ExportJobTest, EmptySolutionGivesHeaderAndTwoEmptyContainers) {
  WriteSoluc({});
  const ExportResult result = Run(WriteDocument(kDocumentUtf8));
  ASSERT_EQ(result.outcome, JobOutcome::Finished);
  EXPECT_EQ(XPath(result.outputFile, "count(/centro/*)"), "2");
  EXPECT_EQ(XPath(result.outputFile, "count(/centro/*/*)"), "0");
  // The five header attributes: codigo, denominacion, curso, fecha_exportacion and version.
  EXPECT_EQ(XPath(result.outputFile, "count(/centro/@*)"), "5");
}

struct EncodingCase {
  const char* encoding;
  std::string accented;  // "Educació Secundària" in the declared encoding
  // ISO-8859-1 has no byte for €, so only a character reference ("&#") is required there.
  // Windows-1252 carries it as the raw byte 0x80.
  std::string euro;      // how the table's "€" may appear in the bytes
};

TEST_F(ExportJobTest, DeclaredEncodingIsHonouredForDocumentAndTableText) {
  // Windows-1252 text of the tables ("€" is 0x80) goes out in the document's encoding.
  fs::remove(work / "AULAT.DBF");
  // A room's ITACA code with ó and € in Windows-1252, so table text must be re-encoded into each
  // declared encoding.
  AddRows(work.path(), WorkTable::AulaT, {{{"ABREV", "AU1"}, {"ABREV_ITACA", "Aó€"_cp1252}}});
  WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}});

  const std::vector<EncodingCase> cases = {
      {"UTF-8", Utf8(u8"Educació Secundària"), Utf8(u8"€")},
      {"ISO-8859-1", "Educació Secundària"_cp1252, "&#"},
      {"windows-1252", "Educació Secundària"_cp1252, "\x80"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.encoding);
    const std::string declaration =
        std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>";
    // Each encoding gets its own document name, and so its own output file.
    const fs::path document = WriteDocument(
        declaration + "\n<centro codigo=\"1\" denominacion=\"" + c.accented +
            "\" curso=\"2024\" version=\"1\"><grupos><grupo codigo=\"G1A\"/></grupos>" +
            kTemplatePL1 + "</centro>\n",
        std::string("centro-") + c.encoding + ".xml");
    const ExportResult result = Run(document);
    ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui.errors.empty() ? "" : ui.errors.back());

    const std::string bytes = ReadFile(result.outputFile);
    EXPECT_EQ(bytes.rfind(declaration, 0), 0u) << bytes;
    EXPECT_NE(bytes.find(c.accented), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(c.euro), std::string::npos) << bytes;
    // xmllint prints UTF-8 whatever the document declares, so all three read back the same text.
    EXPECT_EQ(XPath(result.outputFile, "string(/centro/@denominacion)"),
              Utf8(u8"Educació Secundària"));
    EXPECT_EQ(XPath(result.outputFile, "string(//horario_grupo/@aula)"), Utf8(u8"Aó€"));
  }
}

// ---------------------------------------------------------------------------
// The driver.

TEST_F(ExportJobTest, FinishedRunRebuildsTimeSlotsAndReportsAsTheProgramDoes) {
  WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}});
  // A staging folder left by a run that was killed, holding a half-written table. The run must
  // neither use it nor leave it behind.
  fs::create_directory(work / "~transzarbo-99999-0");  // the staging folder of a killed run
  WriteFile(work / "~transzarbo-99999-0" / "DIASHORAST.DBF", "half written");
  const ExportResult result = Run(WriteDocument(kDocumentUtf8));

  ASSERT_EQ(result.outcome, JobOutcome::Finished);
  // Exactly the notice and then "Proceso finalizado"; no error and no question, even though an
  // output might already exist.
  EXPECT_EQ(ui.messages, (std::vector<std::string>{kNotice, "Proceso finalizado"}));
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_TRUE(ui.questions.empty()) << "the output is replaced without asking";
  EXPECT_EQ(ui.dialogsShown, std::vector<TemplateDialogMode>{TemplateDialogMode::ZarboToItaca});
  EXPECT_EQ(ui.waitCursorDepth, 0);
  // A finished run records status 1, turns the job buttons off, and keeps the chosen template and
  // its sessions in the state.
  EXPECT_EQ(state.RunStatus, 1);
  EXPECT_FALSE(state.JobButtonsEnabled);
  EXPECT_EQ(state.SelectedTemplate, "PL1");
  EXPECT_EQ(state.Sessions, sessions);

  const std::vector<test::Row> slots = ReadRows(work / "DIASHORAST.DBF");
  // Three sessions times seven days make 21 rows. Row 14 carries SESION_ORDEN 5, the order of the
  // third session.
  ASSERT_EQ(slots.size(), 21u);
  EXPECT_EQ(slots[0].at("PLANTILLA"), "PL1");
  // The Valencian day name, because the dialog chose VALENCIÁ.
  EXPECT_EQ(slots[0].at("TEXTODIA"), "Dilluns");
  EXPECT_EQ(slots[14].at("SESION_ORDEN"), "5");

  // Nothing but the tables (no staging folder, not even a killed run's) stays in the work
  // directory, and nothing but the two documents beside the chosen one.
  std::set<std::string> workFiles, docFiles;
  // Only file names are collected, so any leftover staging folder would show up as an extra name.
  for (const auto& e : fs::directory_iterator(work.path())) workFiles.insert(e.path().filename());
  for (const auto& e : fs::directory_iterator(docs.path())) docFiles.insert(e.path().filename());
  EXPECT_EQ(workFiles,
            (std::set<std::string>{"ASIGNOMT.DBF", "ASIGT.DBF", "AULAT.DBF", "CURSOST.DBF",
                                   "DIASHORAST.DBF", "GRUPOST.DBF", "PROFT.DBF", "SOLUC.DBF"}));
  EXPECT_EQ(docFiles, (std::set<std::string>{"ResultadoDivavacentro.xml", "centro.xml"}));
}

TEST_F(ExportJobTest, EarlierOutputIsReplacedAndLowerCaseSolucIsFound) {
  // SOLUC is written under a lower-case name, which the run must still find.
  WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}}, "db3", "soluc.dbf");
  WriteFile(docs / "ResultadoDivavacentro.xml", "earlier output");
  const ExportResult result = Run(WriteDocument(kDocumentUtf8));
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui.errors.empty() ? "" : ui.errors.back());
  // A single record shows that the text "earlier output" was replaced, not added to.
  EXPECT_EQ(XPath(result.outputFile, "count(//horario_grupo)"), "1");
}

TEST_F(ExportJobTest, CancelKeepsTheDocumentChosenBefore) {
  WriteSoluc({});
  // A document chosen earlier is kept in the state, and cancelling the dialog reuses it.
  state.XmlFileName = WriteDocument(kDocumentUtf8);
  ui.files.push_back(std::nullopt);
  const ExportResult result = RunZarboToItaca(state, ui, [] { return kMoment; });
  EXPECT_EQ(result.outcome, JobOutcome::Finished);
  EXPECT_TRUE(fs::exists(docs / "ResultadoDivavacentro.xml"));
}

struct NoFileCase {
  const char* name;
  bool cancel;        // cancel the file dialog (no document chosen before)
  bool typedMissing;  // type the name of a file that does not exist
  bool solucMissing;
  bool hostMode;
  int runStatus;
  std::string which;  // the second line: which file is missing, and where
};

TEST_F(ExportJobTest, MissingDocumentOrSolutionStopsWithTheProgramsMessage) {
  // The second line that names the work folder when SOLUC is absent.
  const std::string noSoluc = "No existe la solución SOLUC.DBF en la carpeta de trabajo "_cp1252 +
                              PathText(work.path()) + ".";
  const std::string noChoice = "No se ha elegido ningún documento de ITACA."_cp1252;
  // A cancel, a typed path with no file behind it, and an absent SOLUC all end as NoFile. Host
  // mode sets RunStatus to -1; standalone leaves 0.
  const std::vector<NoFileCase> cases = {
      {"cancel, nothing chosen before", true, false, false, false, 0, noChoice},
      {"a typed name that does not exist", false, true, false, false, 0,
       "No existe el documento de ITACA " + PathText(docs / "otro.xml") + "."},
      {"no SOLUC", false, false, true, false, 0, noSoluc},
      {"host mode: no SOLUC", false, false, true, true, -1, noSoluc},
      {"host mode: cancel", true, false, false, true, -1, noChoice},
  };
  const fs::path document = WriteDocument(kDocumentUtf8);
  for (const NoFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work / "SOLUC.DBF");
    // SOLUC is written again unless the case is about its absence, since each case removes it
    // first.
    if (!c.solucMissing) WriteSoluc({});
    // A fresh state per case, so no RunStatus or host mode carries over.
    MainState fresh;
    fresh.WorkDir = work.path();
    fresh.HostMode = c.hostMode;
    test::ScriptedUi user;
    if (c.cancel)
      user.files.push_back(std::nullopt);
    else
      user.files.push_back(c.typedMissing ? docs / "otro.xml" : document);
    const auto before = Snapshot(work.path());

    const ExportResult result = RunZarboToItaca(fresh, user, [] { return kMoment; });
    EXPECT_EQ(result.outcome, JobOutcome::NoFile);
    // The notice, then one message whose second line says which file is missing.
    EXPECT_EQ(user.messages,
              (std::vector<std::string>{kNotice,
                                        "No existe archivo XML o Solución.\r\n"_cp1252 + c.which}));
    // No template dialog is shown, and the work folder and output stay untouched.
    EXPECT_TRUE(user.dialogsShown.empty());
    EXPECT_EQ(fresh.RunStatus, c.runStatus);
    EXPECT_TRUE(fresh.JobButtonsEnabled);
    EXPECT_EQ(Snapshot(work.path()), before);
    EXPECT_FALSE(fs::exists(docs / "ResultadoDivavacentro.xml"));
  }
}

// A document that cannot give the header stops the run before the template
// dialog and before DIASHORAST is touched.
TEST_F(ExportJobTest, UnusableDocumentStopsBeforeAnythingChanges) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* inMessage;
  };
  // Each broken header names in its error the part it lacks: XML itself, the centro root, version
  // or codigo.
  const std::vector<Case> cases = {
      {"not XML", "esto no es XML <centro", "XML"},
      {"empty file", "", "XML"},
      {"another root", "<?xml version=\"1.0\"?><escuela codigo=\"1\"/>", "centro"},
      {"no version", "<centro codigo=\"1\" denominacion=\"IES\" curso=\"2024\"/>", "version"},
      {"no codigo", "<centro denominacion=\"IES\" curso=\"2024\" version=\"1\"/>", "codigo"},
  };
  WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}});
  // One snapshot for all cases: every case must leave the work folder exactly as SOLUC left it.
  const auto before = Snapshot(work.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedUi user;
    // The scene's dialog is lent, so a run that wrongly went on would still get an answer.
    user.templateDialog = ui.templateDialog;
    user.files.push_back(WriteDocument(c.bytes));
    const ExportResult result = RunZarboToItaca(state, user, [] { return kMoment; });

    EXPECT_EQ(result.outcome, JobOutcome::Failed);
    ASSERT_EQ(user.errors.size(), 1u);
    EXPECT_NE(user.errors[0].find(c.inMessage), std::string::npos) << user.errors[0];
    // The error must name the file, centro.xml, the default name WriteDocument uses.
    EXPECT_NE(user.errors[0].find("centro.xml"), std::string::npos) << user.errors[0];
    EXPECT_EQ(user.messages, std::vector<std::string>{kNotice});
    EXPECT_TRUE(user.dialogsShown.empty());
    // The shared state must come through every failure with status 0 and the job buttons on.
    EXPECT_EQ(state.RunStatus, 0);
    EXPECT_TRUE(state.JobButtonsEnabled);
    EXPECT_EQ(Snapshot(work.path()), before);
    EXPECT_FALSE(fs::exists(docs / "ResultadoDivavacentro.xml"));
  }
}

// Any failure after DIASHORAST was rebuilt leaves the work tables byte for byte
// and the output as it was: absent, or the earlier file unchanged.
TEST_F(ExportJobTest, FailureAfterTimeSlotsLeavesWorkTablesAndOutputAsTheyWere) {
  // Each row starts from a scene of its own with a SOLUC of one placed class.
  struct Scene : ExportScene {
    // Stays open until the run has ended, holding the table against the job.
    DbfTable held;  // a table the row keeps open, as another program would
  };
  struct Case {
    const char* name;
    std::function<void(Scene&)> arrange;
    const char* inMessage;
  };
  // Each of these fails after DIASHORAST has been rebuilt. A held PROFT or DIASHORAST, an absent
  // CURSOST, a SOLUC without AULA, and a start time without two hour digits each give one error
  // naming the cause.
  const std::vector<Case> cases = {
      {"PROFT held by another program",
       [](Scene& s) { s.held.Open(s.work / "PROFT.DBF", OpenMode::Exclusive); }, "PROFT"},
      {"DIASHORAST held by another program (the swap fails)",
       [](Scene& s) { s.held.Open(s.work / "DIASHORAST.DBF", OpenMode::Exclusive); }, "DIASHORAST"},
      {"CURSOST missing", [](Scene& s) { fs::remove(s.work / "CURSOST.DBF"); }, "CURSOST"},
      {"SOLUC without AULA",
       [](Scene& s) {
         fs::remove(s.work / "SOLUC.DBF");
         s.WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", ""}}, "db3-no-aula");
       },
       "AULA"},
      {"a session whose start is not a time",
       [](Scene& s) {
         // Works because the scene's dialog reads sessions only when it is shown.
         s.sessions = {{"1", "8:00", "08:55"}};
       },
       "la hora de inicio (hora_desde) '8:00' no es una hora válida"_cp1252},
  };
  // Each failure runs both with no earlier output and with one, which must survive byte for byte.
  for (const bool earlierOutput : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (earlierOutput ? ", earlier output" : ""));
      // A scene per case, so tables removed or held by one case never reach another.
      Scene s;
      s.WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}});
      const fs::path output = s.docs / "ResultadoDivavacentro.xml";
      if (earlierOutput) WriteFile(output, "earlier output");
      const fs::path document = s.WriteDocument(kDocumentUtf8);
      // arrange runs after SOLUC and the document are written, so it can replace SOLUC, as the
      // no-AULA case does.
      c.arrange(s);

      // Taken after arrange, so the case's own changes are part of what must be kept.
      const auto before = Snapshot(s.work.path());
      test::ScriptedUi user;
      user.templateDialog = s.ui.templateDialog;
      user.files.push_back(document);
      MainState run;
      run.WorkDir = s.work.path();
      const ExportResult result = RunZarboToItaca(run, user, [] { return kMoment; });
      // The hold is released only after the run, so the job meets the table while it is still
      // held.
      s.held.Close();

      EXPECT_EQ(result.outcome, JobOutcome::Failed);
      ASSERT_EQ(user.errors.size(), 1u);
      EXPECT_NE(user.errors[0].find(c.inMessage), std::string::npos) << user.errors[0];
      EXPECT_EQ(user.messages, std::vector<std::string>{kNotice});
      EXPECT_EQ(user.waitCursorDepth, 0);
      EXPECT_EQ(run.RunStatus, 0);
      EXPECT_TRUE(run.JobButtonsEnabled);
      EXPECT_EQ(Snapshot(s.work.path()), before);
      if (earlierOutput)
        EXPECT_EQ(ReadFile(output), "earlier output");
      else
        EXPECT_FALSE(fs::exists(output));
      // Only the chosen document and any earlier output may remain; the extra one comes from the
      // earlier output.
      std::size_t docFiles = 0;
      for (const auto& e : fs::directory_iterator(s.docs.path())) (void)e, ++docFiles;
      EXPECT_EQ(docFiles, earlierOutput ? 2u : 1u) << "no temporary file left beside the document";
    }
  }
}

// ---------------------------------------------------------------------------
// The document and the template must be the ones the work tables came from.

TEST_F(ExportJobTest, AnotherSchoolsDocumentIsRefusedNamingDocumentAndWorkFolder) {
  struct Case {
    const char* name;
    std::string groups;  // the document's grupos
    bool refused;
  };
  // A document is refused only when none of GRUPOST's codes is among its groups, including when it
  // has no groups at all. Codes are compared after trimming, so " G1A " matches G1A.
  const std::vector<Case> cases = {
      {"no group of GRUPOST in the document", "<grupo codigo=\"X1\"/><grupo codigo=\"X2\"/>", true},
      {"a document without groups", "", true},
      {"one group in common is enough", "<grupo codigo=\"X1\"/><grupo codigo=\"G2B\"/>", false},
      {"codes compared as GRUPOST stores them (cut to ten, blanks trimmed)",
       "<grupo codigo=\" G1A \"/>", false},
  };
  WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path output = docs / "ResultadoDivavacentro.xml";
    // Removed first, so a finished case leaves no output to confuse the next case's check.
    fs::remove(output);
    const fs::path document = WriteDocument(
        "<centro codigo=\"9\" denominacion=\"Otro\" curso=\"2024\" version=\"1\"><grupos>" +
        c.groups + "</grupos>" + kTemplatePL1 + "</centro>");
    const auto before = Snapshot(work.path());
    test::ScriptedUi user;
    user.templateDialog = ui.templateDialog;
    user.files.push_back(document);
    const ExportResult result = RunZarboToItaca(state, user, [] { return kMoment; });
    if (!c.refused) {
      EXPECT_EQ(result.outcome, JobOutcome::Finished)
          << (user.errors.empty() ? "" : user.errors[0]);
      continue;
    }
    EXPECT_EQ(result.outcome, JobOutcome::Failed);
    ASSERT_EQ(user.errors.size(), 1u);
    // The full message names both the document and the work folder, and says what to choose
    // instead.
    EXPECT_EQ(user.errors[0],
              "El documento " + PathText(document) +
                  " no es el del centro del que salieron las tablas de trabajo de la "
                  "carpeta " +
                  PathText(work.path()) +
                  ": ninguno de los grupos de GRUPOST está entre los grupos del "
                  "documento. Elija el documento de ITACA desde el que importó a ZarboWin."_cp1252);
    EXPECT_TRUE(user.dialogsShown.empty()) << "refused before the template dialog";
    EXPECT_EQ(Snapshot(work.path()), before) << "DIASHORAST stays as it was";
    EXPECT_FALSE(fs::exists(output));
  }
}

TEST_F(ExportJobTest, EmptyGruposTLetsAnyDocumentThrough) {
  // GRUPOST is rebuilt empty, leaving no code to compare, so a document with no groups goes
  // through.
  fs::remove(work / "GRUPOST.DBF");
  AddRows(work.path(), WorkTable::GruposT, {});
  WriteSoluc({});
  const ExportResult result = Run(WriteDocument(
      "<centro codigo=\"9\" denominacion=\"O\" curso=\"1\" version=\"1\">" + kTemplatePL1 +
      "</centro>"));
  EXPECT_EQ(result.outcome, JobOutcome::Finished) << (ui.errors.empty() ? "" : ui.errors[0]);
}

// What the import refuses cannot come back: a document without any template
// stops before the dialog, with DIASHORAST and the output as they were.
TEST_F(ExportJobTest, DocumentWithoutTemplatesIsRefusedBeforeTheDialog) {
  WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}});
  std::string bytes = kDocumentUtf8;
  // Cuts the only template from the standard document. This relies on kTemplatePL1 appearing in it
  // byte for byte.
  bytes.erase(bytes.find(kTemplatePL1), kTemplatePL1.size());
  const fs::path document = WriteDocument(bytes);
  const auto before = Snapshot(work.path());

  const ExportResult result = Run(document);

  EXPECT_EQ(result.outcome, JobOutcome::Failed);
  // The result marks the refusal as a missing template, besides the error.
  EXPECT_TRUE(result.withoutTemplates);
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_NE(ui.errors[0].find("El documento " + PathText(document) +
                              " no tiene ninguna plantilla horaria (plantilla_horario)"),
            std::string::npos)
      << ui.errors[0];
  EXPECT_TRUE(ui.dialogsShown.empty());
  EXPECT_EQ(Snapshot(work.path()), before);
  EXPECT_FALSE(fs::exists(docs / "ResultadoDivavacentro.xml"));
}

TEST_F(ExportJobTest, AnotherTemplateIsAskedAboutAndNoChangesNothing) {
  struct Case {
    const char* name;
    std::string chosen;
    bool asked;
    bool answer;
  };
  // A chosen code equal to DIASHORAST's once trimmed is not asked about. Any other code asks one
  // OtherTemplate question: Yes exports and records the new template in DIASHORAST, while No stops
  // with nothing changed.
  const std::vector<Case> cases = {
      {"DIASHORAST's template", "PL1", false, false},
      {"DIASHORAST's template with blanks around it", " PL1 ", false, false},
      {"another template, answered No", "PL2", true, false},
      {"another template, answered Yes", "PL2", true, true},
  };
  WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}});
  const fs::path document = WriteDocument(kDocumentUtf8);
  const fs::path output = docs / "ResultadoDivavacentro.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(output);
    const auto before = Snapshot(work.path());
    test::ScriptedUi user;
    // Keeps the scene's sessions and language and changes only the template code.
    user.templateDialog = [&](TemplateDialogMode mode, const MainState& s, const XmlDocument& d) {
      TemplateChoice choice = ui.templateDialog(mode, s, d);
      choice.TemplateCode = c.chosen;
      return choice;
    };
    // The answer given to the one confirmation, if it is asked.
    user.confirmations.push_back(c.answer);
    user.files.push_back(document);
    MainState run;
    run.WorkDir = work.path();
    const ExportResult result = RunZarboToItaca(run, user, [] { return kMoment; });

    if (!c.asked) {
      EXPECT_TRUE(user.asked.empty());
      EXPECT_EQ(result.outcome, JobOutcome::Finished);
      continue;
    }
    ASSERT_EQ(user.asked, std::vector<Question>{Question::OtherTemplate});
    EXPECT_EQ(
        user.questions[0],
        "Las tablas de trabajo de la carpeta " + PathText(work.path()) +
            " se prepararon para la plantilla horaria 'PL1' (la de DIASHORAST), y se ha elegido "
            "la plantilla 'PL2'. Las sesiones de la solución quedarían en las horas de otra "
            "plantilla.\r\n¿Desea exportar el horario con la plantilla 'PL2'?"_cp1252);
    if (c.answer) {
      EXPECT_EQ(result.outcome, JobOutcome::Finished);
      EXPECT_EQ(ReadRows(work / "DIASHORAST.DBF").at(0).at("PLANTILLA"), "PL2");
      // Put the tables back for the next case.
      fs::remove(work / "DIASHORAST.DBF");
      AddRows(work.path(), WorkTable::DiasHorasT, {{{"HORA", "1"}, {"PLANTILLA", "PL1"}}});
      continue;
    }
    EXPECT_EQ(result.outcome, JobOutcome::Failed);
    // A declined run carries both codes, the one chosen and the one in the work tables, and shows
    // no error.
    ASSERT_TRUE(result.declined.has_value());
    EXPECT_EQ(result.declined->chosen, "PL2");
    EXPECT_EQ(result.declined->workTables, "PL1");
    EXPECT_TRUE(user.errors.empty()) << "the user chose to stop: nothing to report";
    EXPECT_EQ(user.messages, std::vector<std::string>{kNotice});
    EXPECT_EQ(run.RunStatus, 0);
    EXPECT_EQ(Snapshot(work.path()), before);
    EXPECT_FALSE(fs::exists(output));
  }
}

// ZarboWin for DOS writes SOLUC in code page 850 and says so in the header:
// a room code with an accent must still find its room.
TEST_F(ExportJobTest, SolucInADosCodePageMatchesTheWorkTablesCodes) {
  fs::remove(work / "AULAT.DBF");
  AddRows(work.path(), WorkTable::AulaT, {{{"ABREV", "AUÑ"_cp1252}, {"ABREV_ITACA", "A102"}}});
  WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AUÑ"_cp1252}});
  std::string bytes = ReadFile(work / "SOLUC.DBF");
  // Header byte 29 names the table's code page; the value is the one the comment gives for DOS
  // 850.
  bytes[29] = '\x02';  // DOS 850
  // Bytes 8 and 9 hold the header length, little-endian, so the rewrite starts at the first record
  // and leaves field names alone.
  const std::size_t records =
      static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
  for (std::size_t i = records; i < bytes.size(); ++i)
    if (bytes[i] == '\xD1') bytes[i] = '\xA5';  // Ñ in code page 850
  WriteFile(work / "SOLUC.DBF", bytes);

  const ExportResult result = Run(WriteDocument(kDocumentUtf8));
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui.errors.empty() ? "" : ui.errors[0]);
  // The room is found through the code-page 850 byte, so A102 is written.
  EXPECT_EQ(XPath(result.outputFile, "string(//horario_grupo/@aula)"), "A102");
}

TEST_F(ExportJobTest, ABadValueInSolucNamesTheRowAndTheField) {
  WriteSoluc({{"MAT", "X", 1, 1, "1A", "PR1", "AU1"}, {"MAT", "X", 2, 1, "1A", "PR1", "AU1"}});
  std::string bytes = ReadFile(work / "SOLUC.DBF");
  // Reads a little-endian 16-bit number from the header.
  const auto le16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  // Header length plus record length is where the second record starts. The byte 26 places into it
  // lands in DIA, as the comment says.
  bytes[le16(8) + le16(10) + 26] = 'x';  // the second row's DIA, after NUM, ASIG and TAREA
  WriteFile(work / "SOLUC.DBF", bytes);

  const ExportResult result = Run(WriteDocument(kDocumentUtf8));
  EXPECT_EQ(result.outcome, JobOutcome::Failed);
  ASSERT_EQ(ui.errors.size(), 1u);
  // The error names the bad value, the field, the table's path and the 1-based row.
  EXPECT_EQ(ui.errors[0], "El valor 'x' del campo DIA de la tabla " + PathText(work / "SOLUC.DBF") +
                              " no es un número válido (fila 2)."_cp1252);
}

// ---------------------------------------------------------------------------
// The batch tool: the same job, its summary and its exit codes.

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search restarts one byte after each match, so overlapping occurrences are counted too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST_F(ExportJobTest, BatchToolToItaca) {
  // The tool is looked for in cli/transzarbo, two levels above the running test binary.
  const fs::path tool =
      fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "cli" / "transzarbo";
  if (!fs::exists(tool)) GTEST_SKIP() << "transzarbo is not built";
  // HORA 2 is placed, and the DIA 0 row is left out as row 2. PL1's sessions come unordered and
  // after a PL2 session, so the sesion_orden checked below shows which session HORA 2 meets.
  WriteSoluc({{"MAT", "X", 1, 2, "1A", "PR1", "AU1"}, {"MAT", "X", 0, 1, "1A", "PR1", "AU1"}});
  const fs::path document = WriteDocument(
      Utf8(u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?><centro codigo=\"1\" denominacion=\"IES\" "
           u8"curso=\"2024\" version=\"1\"><plantillas_horario>"
           u8"<plantilla_horario codigo=\"PL1\" descripcion_val=\"M\" descripcion_cas=\"M\" "
           u8"turno=\"M\"/>"
           u8"<plantilla_horario codigo=\"PL2\" descripcion_val=\"T\" descripcion_cas=\"T\" "
           u8"turno=\"T\"/>"
           u8"</plantillas_horario><sesiones_horario>"
           u8"<sesion_horario plantilla=\"PL2\" dia_semana=\"L\" sesion_orden=\"1\" "
           u8"hora_desde=\"15:00\" hora_hasta=\"15:55\"/>"
           u8"<sesion_horario plantilla=\"PL1\" dia_semana=\"L\" sesion_orden=\"2\" "
           u8"hora_desde=\"08:55\" hora_hasta=\"09:50\"/>"
           u8"<sesion_horario plantilla=\"PL1\" dia_semana=\"L\" sesion_orden=\"1\" "
           u8"hora_desde=\"08:00\" hora_hasta=\"08:55\"/></sesiones_horario>"
           u8"<grupos><grupo codigo=\"G1A\"/></grupos></centro>"));
  const std::string base = "'" + tool.string() + "' to-itaca ";
  const std::string workdir = " --workdir '" + work.path().string() + "'";

  std::string out;
  const fs::path reportFile = docs / "informe.txt";
  // A finished run exits with 0 and writes the report to the given file.
  ASSERT_EQ(Shell(base + "'" + document.string() + "' --template PL1 --language CASTELLANO" +
                      workdir + " --report '" + reportFile.string() + "'",
                  &out),
            0)
      << out;
  EXPECT_NE(ReadFile(reportFile).find("fila 2 de SOLUC (grupo 1A, asignatura MAT"),
            std::string::npos)
      << ReadFile(reportFile);
  fs::remove(reportFile);
  EXPECT_NE(out.find("Proceso finalizado"), std::string::npos) << out;
  EXPECT_NE(out.find((docs / "ResultadoDivavacentro.xml").string()), std::string::npos) << out;
  // Each figure once, from the report, and the row left out named.
  EXPECT_NE(out.find("Filas escritas:\n  horario_grupo: 1\n  horario_ocupacion: 0\n"),
            std::string::npos)
      << out;
  // The summary gives each figure once, and the row left out appears once, under the count of rows
  // left out.
  EXPECT_EQ(Count(out, "horario_grupo: "), 1u) << out;
  EXPECT_NE(out.find("Dejado fuera: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("    fila 2 de SOLUC (grupo 1A, asignatura MAT"), std::string::npos) << out;
  EXPECT_EQ(Count(out, "fila 2 de SOLUC"), 1u) << out;
  // With --report given, the output must not suggest the option.
  EXPECT_EQ(out.find("--report ARCHIVO"), std::string::npos) << "a report was written: " << out;
  EXPECT_NE(out.find("Informe escrito: " + reportFile.string()), std::string::npos) << out;
  EXPECT_EQ(XPath(docs / "ResultadoDivavacentro.xml", "string(//horario_grupo/@sesion_orden)"),
            "2");
  EXPECT_EQ(ReadRows(work / "DIASHORAST.DBF").at(2).at("TEXTODIA"),
            Utf8ToCp1252(Utf8(u8"Miércoles")));

  // Exit codes: 1 when a file is missing, 2 when the command is malformed.
  EXPECT_EQ(Shell(base + "'" + (docs / "otro.xml").string() + "'" + workdir, &out), 1) << out;
  EXPECT_NE(out.find(Utf8(u8"No existe archivo XML o Solución.")), std::string::npos) << out;
  EXPECT_EQ(Shell(base + workdir, &out), 2) << out;
  EXPECT_NE(out.find("Orden mal escrita: Falta DOCUMENT, que es obligatorio."), std::string::npos)
      << out;
  EXPECT_EQ(Shell(base + "'" + document.string() + "' --plantilla PL1" + workdir, &out), 2) << out;
  EXPECT_NE(out.find("Orden mal escrita: No se esperaba: "), std::string::npos) << out;
  EXPECT_NE(out.find("--plantilla"), std::string::npos) << out;
  // Parser texts must come out in Spanish: no "expected" and no "Options".
  EXPECT_EQ(out.find("expected"), std::string::npos) << out;
  EXPECT_EQ(Shell(base + "--help", &out), 0) << out;
  EXPECT_NE(out.find("Uso: "), std::string::npos) << out;
  EXPECT_NE(out.find("Opciones:\n  -h,--help"), std::string::npos) << out;
  EXPECT_EQ(out.find("Options"), std::string::npos) << out;

  // A template other than DIASHORAST's is refused, naming both.
  const auto before = Snapshot(work.path());
  const std::string earlier = ReadFile(docs / "ResultadoDivavacentro.xml");
  // A template other than DIASHORAST's exits with 2, and leaves the work folder and the earlier
  // output unchanged.
  EXPECT_EQ(Shell(base + "'" + document.string() + "' --template PL2" + workdir, &out), 2) << out;
  EXPECT_NE(out.find("La plantilla horaria 'PL2' no es la de las tablas de trabajo ('PL1', la de "
                     "DIASHORAST)"),
            std::string::npos)
      << out;
  EXPECT_EQ(Snapshot(work.path()), before);
  EXPECT_EQ(ReadFile(docs / "ResultadoDivavacentro.xml"), earlier);

  // No template recorded and none given: the command has to name one.
  fs::remove(work / "DIASHORAST.DBF");
  // DIASHORAST is rebuilt empty, so no template is recorded and none is given on the command line.
  AddRows(work.path(), WorkTable::DiasHorasT, {});
  EXPECT_EQ(Shell(base + "'" + document.string() + "'" + workdir, &out), 2) << out;
  EXPECT_NE(out.find("No se ha elegido ninguna plantilla horaria del documento"), std::string::npos)
      << out;
  EXPECT_NE(out.find(Utf8(u8"Indique la plantilla horaria con --template CÓDIGO.")),
            std::string::npos)
      << out;
  // The message must not quote an empty template name.
  EXPECT_EQ(out.find("''"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(docs / "ResultadoDivavacentro.xml"), earlier);
}

}  // namespace
}  // namespace tz
