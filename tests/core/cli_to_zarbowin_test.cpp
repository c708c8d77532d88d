// The batch tool's to-zarbowin, run as a separate program: exit codes, the
// questions it prints with the answers it takes, and its summary; and both
// jobs on a document whose templates are only named by its sessions, or that
// has none.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "text/Cp1252Literal.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

namespace fs = std::filesystem;
using test::ReadRows;
using test::Utf8;

// Two templates; group 1ESOB and teacher Pérez have no class in P1.
const char* kSchool = R"(<?xml version="1.0" encoding="windows-1252"?>
<centro codigo="46000001" denominacion="IES Prova" curso="2024" version="1">
 <docentes>
  <docente apellido1="García" apellido2="López" nombre="Ana" fecha_ingreso="" documento="111A" ensenanza="3"/>
  <docente apellido1="Pérez" apellido2="Soler" nombre="Joan" fecha_ingreso="" documento="222B" ensenanza="3"/>
 </docentes>
 <grupos>
  <grupo codigo="1ESOA" nombre="1r A" turno="M" ensenanza="3" tutor_ppal="111A" tutor_sec=""/>
  <grupo codigo="1ESOB" nombre="1r B" turno="M" ensenanza="3" tutor_ppal="222B" tutor_sec=""/>
 </grupos>
 <cursos_grupo>
  <curso_grupo grupo="1ESOA" curso="C1"/>
  <curso_grupo grupo="1ESOB" curso="C1"/>
 </cursos_grupo>
 <contenidos>
  <contenido codigo="MAT1" curso="C1" nombre_val="Matemàtiques" nombre_cas="Matemáticas"/>
  <contenido codigo="VAL1" curso="C1" nombre_val="Valencià" nombre_cas="Valenciano"/>
 </contenidos>
 <plantillas_horario>
  <plantilla_horario codigo="P1" descripcion_val="Matí" descripcion_cas="Mañana" turno="Matí"/>
  <plantilla_horario codigo="P2" descripcion_val="Vesprada" descripcion_cas="Tarde" turno="Vesprada"/>
 </plantillas_horario>
 <sesiones_horario>
  <sesion_horario plantilla="P1" dia_semana="L" sesion_orden="1" hora_desde="08:00" hora_hasta="08:55"/>
  <sesion_horario plantilla="P2" dia_semana="L" sesion_orden="1" hora_desde="15:00" hora_hasta="15:55"/>
  <sesion_horario plantilla="P2" dia_semana="L" sesion_orden="2" hora_desde="15:55" hora_hasta="16:50"/>
 </sesiones_horario>
 <horarios_grupo>
  <horario_grupo plantilla="P1" grupo="1ESOA" curso="C1" contenido="MAT1" docente="111A" aula=""/>
  <horario_grupo plantilla="P2" grupo="1ESOB" curso="C1" contenido="VAL1" docente="222B" aula=""/>
 </horarios_grupo>
</centro>
)"_cp1252;

// Result of one tool run. exitCode stays -1 when the process could not be started or did not exit
// normally, so it never matches the tool's own codes 0, 1 and 2. out is the tool's standard output
// and err its standard error.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Finds the tool from the running test binary's path in /proc/self/exe, which is Linux-only. It
// goes up two folders and then into cli. For example, build/tests/x becomes build/cli/transzarbo.
fs::path ToolPath() {
  // tests/<this test> and cli/transzarbo share the build folder.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "cli" / "transzarbo";
}

// Wraps an argument in single quotes for the shell that popen uses. Each embedded quote becomes
// '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'. No other character is special
// inside single quotes.
std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Each test gets two fresh temporary folders. docs_ holds the document, the captured standard
// error and any report. work_ is the work folder the tool writes its tables into and reads SOLUC
// from.
class CliToZarboWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test with a hint when the tool is not built. Otherwise every later run would fail
    // with a less clear exit code.
    ASSERT_TRUE(fs::exists(ToolPath())) << "build the transzarbo target first: " << ToolPath();
    test::WriteFile(docs_ / "centro.xml", kSchool);
  }

  // Runs the tool through the shell and waits for it. The returned ToolRun is filled only after
  // the process has ended.
  ToolRun Tool(const std::vector<std::string>& args) {
    std::string command = Quoted(ToolPath().string());
    for (const std::string& arg : args) command += " " + Quoted(arg);
    // popen gives only standard output, so standard error goes to a file. The file is overwritten
    // on each run, so err holds only this run's text.
    command += " 2>" + Quoted((docs_ / "stderr.txt").string());
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    // When popen fails, the outputs stay empty and exitCode stays -1, so the caller's exit-code
    // assertion fails.
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t n;
    // Reads until fread returns 0 at end of file. All output is read before pclose, so the tool
    // cannot block on a full pipe.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      run.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // pclose returns the wait status. A tool killed by a signal has WIFEXITED false and maps to
    // -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose, when the tool has finished writing the file.
    run.err = test::ReadFile(docs_ / "stderr.txt");
    return run;
  }

  // to-zarbowin on the school into the work folder, with extra options.
  ToolRun Import(std::vector<std::string> options) {
    // The document and work folder are fixed; the test's options come after them. Repeated Imports
    // in one test write into the same work_, so later table counts reflect the latest run.
    std::vector<std::string> args = {"to-zarbowin", (docs_ / "centro.xml").string(), "--workdir",
                                     work_.path().string()};
    args.insert(args.end(), options.begin(), options.end());
    return Tool(args);
  }

  // Number of rows in one table of the work folder, for example Rows("GRUPOST.DBF").
  std::size_t Rows(const char* table) { return ReadRows(work_ / table).size(); }

  test::TempDir docs_;
  test::TempDir work_;
};

// Counts overlapping matches, because each search restarts one character after the last hit. For
// example, "aa" in "aaa" counts 2.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// With no options the tool uses P1, keeps only what has a class there, and answers its two
// questions on its own.
TEST_F(CliToZarboWinTest, DefaultsTakeTheFirstTemplateOnlyAndRemoveTheIdle) {
  const ToolRun run = Import({});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Plantilla horaria: 'P1'"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(Utf8(u8"varias Plantillas Horarias.\n")), std::string::npos) << run.out;
  // Exactly two questions. The answers must come in the order No, then Sí.
  EXPECT_EQ(Count(run.out, "Pregunta:"), 2u) << run.out;
  const std::size_t first = run.out.find("Respuesta: No");
  const std::size_t second = run.out.find(Utf8(u8"Respuesta: Sí"));
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(run.out.find("Proceso finalizado"), std::string::npos);
  // Output uses bare newlines, with no carriage returns.
  EXPECT_EQ(run.out.find('\r'), std::string::npos);

  // Summary: rows per table, sessions applied, and what was left out, each element named.
  EXPECT_NE(run.out.find("GRUPOST: 1\n"), std::string::npos) << run.out;
  // P1 has one session, which gives 7 slot rows. P2's two sessions give 14 in the later tests.
  EXPECT_NE(run.out.find("DIASHORAST: 7\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Sesiones de grupo aplicadas: 1\n"), std::string::npos) << run.out;
  // The P2 class of 1ESOB is counted and then named by group, course, content, teacher and
  // template, indented under its reason.
  EXPECT_NE(run.out.find(Utf8(u8"  sesión de grupo de otra plantilla: 1\n"
                              u8"    grupo 1ESOB, curso C1, contenido VAL1, docente 222B, "
                              u8"plantilla P2\n")),
            std::string::npos)
      << run.out;
  // Only 1ESOA and teacher 111A have a class in P1, so the idle group 1ESOB and teacher 222B are
  // left out.
  EXPECT_EQ(Rows("GRUPOST.DBF"), 1u);
  EXPECT_EQ(Rows("PROFT.DBF"), 1u);
}

TEST_F(CliToZarboWinTest, OptionsChangeTheAnswersAndTheChoice) {
  struct Case {
    std::vector<std::string> options;
    std::size_t questions;
    std::size_t groups;
    std::size_t slots;
  };
  // --keep-idle keeps both groups. --all-templates keeps both groups, asks one question and still
  // gives 7 slots. --template P2 keeps only 1ESOB and gives P2's 14 slots.
  const Case cases[] = {
      {{"--keep-idle"}, 2, 2, 7},
      {{"--all-templates"}, 1, 2, 7},  // no idle question without the template's data alone
      {{"--template", "P2"}, 2, 1, 14},
  };
  for (const Case& c : cases) {
    // The first option labels failure messages.
    const std::string label = c.options.front();
    const ToolRun run = Import(c.options);
    ASSERT_EQ(run.exitCode, 0) << label << run.out << run.err;
    EXPECT_EQ(Count(run.out, "Pregunta:"), c.questions) << label << run.out;
    EXPECT_EQ(Rows("GRUPOST.DBF"), c.groups) << label;
    EXPECT_EQ(Rows("DIASHORAST.DBF"), c.slots) << label;
  }
  // With --keep-idle the last answer is No, printed just before the finishing line.
  EXPECT_NE(Import({"--keep-idle"}).out.find("Respuesta: No\nProceso finalizado"),
            std::string::npos);
  // With --all-templates the one remaining answer is Sí.
  EXPECT_NE(Import({"--all-templates"}).out.find(Utf8(u8"Respuesta: Sí")), std::string::npos);
}

TEST_F(CliToZarboWinTest, LanguageIsTakenFromUtf8) {
  struct Case {
    std::string language;
    // The expected subject name is stored in Windows-1252 bytes, so the case uses the _cp1252
    // literal.
    const char* subject;  // Windows-1252, as stored
    const char* monday;
  };
  // Any letter case, with or without the accent; the summary says which was used.
  const Case cases[] = {{Utf8(u8"VALENCIÁ"), "Matemàtiques"_cp1252, "Dilluns"},
                        {Utf8(u8"valencià"), "Matemàtiques"_cp1252, "Dilluns"},
                        {"Valencia", "Matemàtiques"_cp1252, "Dilluns"},
                        {"CASTELLANO", "Matemáticas"_cp1252, "Lunes"},
                        {"castellano", "Matemáticas"_cp1252, "Lunes"}};
  for (const Case& c : cases) {
    const ToolRun run = Import({"--language", c.language});
    ASSERT_EQ(run.exitCode, 0) << c.language << run.err;
    // Row 0 of each table is compared: the subject name and the day text depend on the language
    // chosen.
    EXPECT_EQ(ReadRows(work_ / "ASIGNOMT.DBF").at(0).at("NOMBRE"), c.subject) << c.language;
    EXPECT_EQ(ReadRows(work_ / "DIASHORAST.DBF").at(0).at("TEXTODIA"), c.monday) << c.language;
    // The expected summary word follows from the case's Monday text: Lunes means CASTELLANO, and
    // anything else VALENCIÁ in UTF-8.
    const std::string used = std::string(c.monday) == "Lunes" ? "CASTELLANO" : Utf8(u8"VALENCIÁ");
    EXPECT_NE(run.out.find("Idioma: " + used + "\n"), std::string::npos) << run.out;
  }

  // Anything else is wrong usage, and names the two.
  const auto before = test::Snapshot(work_.path());
  for (const std::string& wrong :
       {std::string("ingles"), std::string("VALENCIANO"), std::string("")}) {
    const ToolRun run = Import({"--language", wrong});
    EXPECT_EQ(run.exitCode, 2) << wrong;
    // The error names both accepted values.
    EXPECT_NE(run.err.find(Utf8(u8"VALENCIÁ o CASTELLANO")), std::string::npos) << run.err;
    EXPECT_EQ(test::Snapshot(work_.path()), before) << wrong;
  }
}

TEST_F(CliToZarboWinTest, TemplateNotInTheDocumentIsWrongUsage) {
  ToolRun run = Import({"--template", "P9"});
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
  EXPECT_NE(run.err.find(Utf8(u8"La plantilla horaria 'P9' no está en el documento ")),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Las plantillas del documento son: 'P1', 'P2'."), std::string::npos)
      << run.err;
  // P9 appears once in the error, so the code is not repeated in other lines.
  EXPECT_EQ(Count(run.err, "P9"), 1u) << "reported once: " << run.err;
  // The work folder was empty before this run, so wrong usage writes nothing at all.
  EXPECT_TRUE(fs::is_empty(work_.path()));

  // An empty code is no template, and is not quoted as one.
  run = Import({"--template", ""});
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
  EXPECT_NE(run.err.find("No se ha elegido ninguna plantilla horaria del documento "),
            std::string::npos)
      << run.err;
  // No empty quotes appear, so the empty code is not quoted as a template name.
  EXPECT_EQ(run.err.find("''"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(work_.path()));

  // Blanks around a code are not part of it.
  run = Import({"--template", " P2 "});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Plantilla horaria: 'P2' (turno Vesprada"), std::string::npos) << run.out;
  // The trimmed code P2 is used, with its two sessions giving 14 slots.
  EXPECT_EQ(Rows("DIASHORAST.DBF"), 14u);
}

TEST_F(CliToZarboWinTest, ReportFileHoldsWhatWasLeftOut) {
  const fs::path file = docs_ / "informe.txt";
  ToolRun run = Import({"--report", file.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Informe escrito: " + file.string()), std::string::npos) << run.out;
  const std::string report = test::ReadFile(file);
  EXPECT_NE(report.find(Utf8(u8"Informe de la transformación de ITACA a ZarboWin\n")),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("  GRUPOST: 1\n"), std::string::npos) << report;
  // The report file also uses bare newlines.
  EXPECT_EQ(report.find('\r'), std::string::npos);

  // A report that cannot be written is an error after the finished run.
  run = Import({"--report", (docs_ / "no-existe" / "informe.txt").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("No se puede escribir el informe"), std::string::npos) << run.err;
}

// A code longer than its field is stored cut and still finds its classes; the
// summary warns, the report names it, and names that lose characters are counted.
TEST_F(CliToZarboWinTest, CodesThatDoNotFitKeepTheirClassesAndAreReported) {
  // Replaces every quoted MAT1, both the content and its class, with a 12-character code. The loop
  // ends because the replacement does not contain the quoted old code. The 6 is the length of
  // "MAT1" with its quotes.
  std::string school = kSchool;
  for (std::size_t at; (at = school.find("\"MAT1\"")) != std::string::npos;)
    school.replace(at, 6, "\"MATEMATIQUES\"");
  // 12 is the length of nombre="Ana". The name becomes a character reference whose letter has no
  // Windows-1252 byte.
  school.replace(school.find("nombre=\"Ana\""), 12,
                 "nombre=\"&#321;ucja\"");  // Ł: not in Windows-1252
  test::WriteFile(docs_ / "centro.xml", school);
  const fs::path file = docs_ / "informe.txt";

  const ToolRun run = Import({"--report", file.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<test::Row> classes = ReadRows(work_ / "ASIGT.DBF");
  ASSERT_EQ(classes.size(), 1u);
  // The code is stored cut to the field's first 10 characters, MATEMATIQUES becoming MATEMATIQU,
  // and the class still joins its content.
  EXPECT_EQ(classes[0].at("ASIG_ITACA"), "MATEMATIQU");
  EXPECT_EQ(classes[0].at("HORAS"), "1");
  EXPECT_NE(run.out.find("Sesiones de grupo aplicadas: 1\n"), std::string::npos) << run.out;
  // The summary names each code and text stored changed, as the report does.
  const std::string cut = Utf8(
      u8"contenido Matemàtiques: codigo 'MATEMATIQUES' guardado en ASIGNOMT.ABREV_ITACA como "
      u8"'MATEMATIQU' (no cabe en 10 caracteres)\n");
  const std::string lost = Utf8(
      u8"docente 111A: PROFT.NOMBRE guardado como 'García López, ?ucja' (caracteres que "
      u8"Windows-1252 no "
      u8"tiene, cambiados por '?')\n");
  for (const std::string& named : {cut, lost}) {
    // Each named change sits on its own line, indented four spaces under its reason, in both the
    // summary and the report.
    EXPECT_NE(run.out.find("\n    " + named), std::string::npos) << run.out;
    EXPECT_NE(test::ReadFile(file).find("\n    " + named), std::string::npos)
        << test::ReadFile(file);
  }
  // Two values were stored changed: the cut code and the name with '?'.
  EXPECT_NE(run.out.find(Utf8(u8"Guardado con cambios: 2\n")), std::string::npos) << run.out;
  EXPECT_NE(
      run.out.find(Utf8(u8"  nombre o texto guardado con caracteres de menos o cambiados por '?': 1\n")),
      std::string::npos)
      << run.out;
}

// Each warning line names what it warns about: every element up to ten, then
// how many more; the report is mentioned when written, or how to get one.
TEST_F(CliToZarboWinTest, SummaryNamesTheFirstTenOfEachReason) {
  // Twelve more P2 classes of 1ESOB, with orders 1 to 12. Together with kSchool's own P2 class
  // they make 13 left out.
  std::string otherSessions;
  for (int order = 1; order <= 12; ++order)
    otherSessions += "<horario_grupo plantilla=\"P2\" grupo=\"1ESOB\" curso=\"C1\" "
                     "contenido=\"VAL1\" docente=\"222B\" aula=\"\" sesion_orden=\"" +
                     std::to_string(order) + "\"/>";
  std::string school = kSchool;
  // The extra classes go just before the closing tag, inside horarios_grupo.
  school.insert(school.find("</horarios_grupo>"), otherSessions);
  test::WriteFile(docs_ / "centro.xml", school);
  const std::string file = (docs_ / "informe.txt").string();

  struct Case {
    std::vector<std::string> options;
    bool hint;  // how to get the report
  };
  // Without --report the summary hints how to ask for one. With it, the summary names the written
  // file instead.
  const Case cases[] = {{{}, true}, {{"--report", file}, false}};
  for (const Case& c : cases) {
    const ToolRun run = Import(c.options);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(Utf8(u8"  sesión de grupo de otra plantilla: 13\n")), std::string::npos)
        << run.out;
    // Only ten of the 13 are named. The tenth is order 9, because kSchool's class, which has no
    // order, comes first. The 3 left are counted as "y 3 más".
    EXPECT_EQ(Count(run.out, "    grupo 1ESOB, "), 10u) << run.out;
    EXPECT_NE(run.out.find(Utf8(u8"orden 9\n    y 3 más\n")), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("orden 10\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("--report ARCHIVO") != std::string::npos, c.hint) << run.out;
    EXPECT_EQ(run.out.find("Informe escrito: ") != std::string::npos, !c.hint) << run.out;
    EXPECT_EQ(run.out.find("informe dice"), std::string::npos) << run.out;
  }
  // The report has no limit and names all 13.
  EXPECT_EQ(Count(test::ReadFile(file), "    grupo 1ESOB, "), 13u);
}

// kSchool without its template elements: the sessions still name P1 and P2.
std::string WithoutTemplateElements(std::string school) {
  // Cuts from the templates section up to the sessions section, including the leading space of its
  // indent.
  const std::size_t from = school.find(" <plantillas_horario>");
  const std::size_t to = school.find(" <sesiones_horario>");
  return school.erase(from, to - from);
}

// ... and without the sessions that name them: only the classes still name P1 and P2.
std::string WithoutAnyTemplate(std::string school) {
  school = WithoutTemplateElements(school);
  // The same cut again, from the sessions section up to the classes section.
  const std::size_t from = school.find(" <sesiones_horario>");
  const std::size_t to = school.find(" <horarios_grupo>");
  return school.erase(from, to - from);
}

// A document that names its templates only in its sessions goes both ways with
// them: their time slots and classes in, the template's code back out.
TEST_F(CliToZarboWinTest, TemplatesNamedOnlyBySessionsGoThroughBothJobs) {
  test::WriteFile(docs_ / "centro.xml", WithoutTemplateElements(kSchool));
  ToolRun run = Import({});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // With no template element the shift shows as "-". The session count comes from P1's sessions
  // alone.
  EXPECT_NE(run.out.find("Plantilla horaria: 'P1' (turno -, 1 sesiones"), std::string::npos)
      << run.out;
  std::vector<test::Row> slots = ReadRows(work_ / "DIASHORAST.DBF");
  ASSERT_EQ(slots.size(), 7u);
  EXPECT_EQ(slots[0].at("PLANTILLA"), "P1");
  EXPECT_EQ(slots[0].at("HORADESDE"), "08:00");
  const std::vector<test::Row> classes = ReadRows(work_ / "ASIGT.DBF");
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].at("ASIG_ITACA"), "MAT1");
  EXPECT_EQ(Rows("GRUPOST.DBF"), 1u);
  EXPECT_EQ(Rows("PROFT.DBF"), 1u);

  // ZarboWin placed the class on Monday's first hour; it goes back with P1.
  const test::Row& row = classes[0];
  std::string out;
  // Writes a dBase III SOLUC.DBF with one placement row. The row is built from the class's CASIG,
  // CGRUP and CPROF, so it matches the imported class.
  ASSERT_EQ(test::RunPython({(test::SourceDir() / "tests/python/make_soluc.py").string(),
                             (work_ / "SOLUC.DBF").string(), "db3",
                             "[[\"" + row.at("CASIG") + "\",\"\",1,1,\"" + row.at("CGRUP") +
                                 "\",\"" + row.at("CPROF") + "\",\"\"]]"},
                            &out),
            0)
      << out;
  // to-itaca reads the work folder and writes its answer beside the document, as ResultadoDivava
  // followed by the document's name.
  run = Tool({"to-itaca", (docs_ / "centro.xml").string(), "--workdir", work_.path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string answer = test::ReadFile(docs_ / "ResultadoDivavacentro.xml");
  // The placed class goes back under template P1 with that session's day, order and times.
  EXPECT_NE(answer.find("<horario_grupo plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"1\" "
                        "hora_desde=\"08:00\" hora_hasta=\"08:55\" grupo=\"1ESOA\""),
            std::string::npos)
      << answer;

  // Any template its sessions name can be chosen; one they do not name is wrong usage.
  run = Import({"--template", "P2"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  slots = ReadRows(work_ / "DIASHORAST.DBF");
  ASSERT_EQ(slots.size(), 14u);
  EXPECT_EQ(slots[0].at("PLANTILLA"), "P2");
  run = Import({"--template", "P9"});
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
  EXPECT_NE(run.err.find("Las plantillas del documento son: 'P1', 'P2'."), std::string::npos)
      << run.err;
}

// A document without any template is refused by both jobs before anything is
// touched: the work folder stays byte for byte, no answer is written. With
// --template the command asked for what the document cannot give.
TEST_F(CliToZarboWinTest, DocumentWithoutAnyTemplateIsRefusedByBothJobs) {
  // A successful import fills the work folder, and an empty SOLUC.DBF is added. The snapshot then
  // covers tables that a wrong run could touch.
  ASSERT_EQ(Import({}).exitCode, 0);  // an earlier run's tables, and its SOLUC
  std::string out;
  ASSERT_EQ(test::RunPython({(test::SourceDir() / "tests/python/make_soluc.py").string(),
                             (work_ / "SOLUC.DBF").string(), "db3", "[]"},
                            &out),
            0)
      << out;
  test::WriteFile(docs_ / "centro.xml", WithoutAnyTemplate(kSchool));
  const auto before = test::Snapshot(work_.path());

  struct Case {
    const char* job;
    std::vector<std::string> options;
    int exitCode;
  };
  // Without --template a missing template is a failure with exit 1. With --template, even an empty
  // one, it is wrong usage with exit 2. Both jobs behave alike.
  const Case cases[] = {{"to-zarbowin", {}, 1},
                        {"to-zarbowin", {"--template", "P1"}, 2},
                        {"to-zarbowin", {"--template", ""}, 2},
                        {"to-itaca", {}, 1},
                        {"to-itaca", {"--template", "P1"}, 2}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {c.job, (docs_ / "centro.xml").string(), "--workdir",
                                     work_.path().string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolRun run = Tool(args);
    // The label names the job and whether --template was given.
    const std::string label = std::string(c.job) + (c.options.empty() ? "" : " --template");
    EXPECT_EQ(run.exitCode, c.exitCode) << label << run.out << run.err;
    // The error names the document's path and the missing element.
    EXPECT_NE(run.err.find((docs_ / "centro.xml").string() +
                           " no tiene ninguna plantilla horaria (plantilla_horario)"),
              std::string::npos)
        << label << run.err;
    EXPECT_EQ(run.err.find("''"), std::string::npos) << label << run.err;
    EXPECT_EQ(run.out.find("Proceso finalizado"), std::string::npos) << label << run.out;
    // The work folder stays byte for byte as it was, and the loop also proves that no earlier case
    // changed it.
    EXPECT_EQ(test::Snapshot(work_.path()), before) << label;
    EXPECT_FALSE(fs::exists(docs_ / "ResultadoDivavacentro.xml")) << label;
  }
}

TEST_F(CliToZarboWinTest, FailuresExitWithOne) {
  ToolRun run =
      Tool({"to-zarbowin", (docs_ / "no-existe.xml").string(), "--workdir", work_.path().string()});
  EXPECT_EQ(run.exitCode, 1);
  // A missing document is reported on standard output.
  EXPECT_NE(run.out.find("No existe archivo"), std::string::npos) << run.out;

  // An unclosed root element makes the document unreadable.
  test::WriteFile(docs_ / "roto.xml", "<centro>");
  run = Tool({"to-zarbowin", (docs_ / "roto.xml").string(), "--workdir", work_.path().string()});
  EXPECT_EQ(run.exitCode, 1);
  // The error names the broken file.
  EXPECT_NE(run.err.find("roto.xml"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("Proceso finalizado"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(work_.path()));
}

TEST_F(CliToZarboWinTest, WrongUsageExitsWithTwo) {
  // No arguments, no document, an unknown option, two documents, and --template with no value.
  const std::vector<std::vector<std::string>> usages = {{},
                                                        {"to-zarbowin"},
                                                        {"to-zarbowin", "a.xml", "--bogus"},
                                                        {"to-zarbowin", "a.xml", "b.xml"},
                                                        {"to-zarbowin", "a.xml", "--template"}};
  for (const auto& args : usages) {
    const ToolRun run = Tool(args);
    // The last argument labels the case, or "(none)" when there are none.
    EXPECT_EQ(run.exitCode, 2) << (args.empty() ? "(none)" : args.back());
    EXPECT_NE(run.err, "");
  }
}

TEST_F(CliToZarboWinTest, HelpNamesEveryOption) {
  // Help exits with 0 and lists the document argument and every option.
  const ToolRun run = Tool({"to-zarbowin", "--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* option : {"DOCUMENT", "--template", "--language", "--all-templates",
                             "--keep-idle", "--workdir", "--report"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  // Help also explains the exit codes.
  EXPECT_NE(run.out.find(Utf8(u8"Código de salida")), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tz
