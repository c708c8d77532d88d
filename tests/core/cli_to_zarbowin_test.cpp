// The batch tool's to-zarbowin, run as a separate program: exit codes, the
// questions it prints with the answers it takes, and its summary.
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
<centro>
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

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

fs::path ToolPath() {
  // tests/<this test> and cli/transzarbo share the build folder.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "cli" / "transzarbo";
}

std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class CliToZarboWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(ToolPath())) << "build the transzarbo target first: " << ToolPath();
    test::WriteFile(docs_ / "centro.xml", kSchool);
  }

  ToolRun Tool(const std::vector<std::string>& args) {
    std::string command = Quoted(ToolPath().string());
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " 2>" + Quoted((docs_ / "stderr.txt").string());
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      run.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = test::ReadFile(docs_ / "stderr.txt");
    return run;
  }

  // to-zarbowin on the school into the work folder, with extra options.
  ToolRun Import(std::vector<std::string> options) {
    std::vector<std::string> args = {"to-zarbowin", (docs_ / "centro.xml").string(), "--workdir",
                                     work_.path().string()};
    args.insert(args.end(), options.begin(), options.end());
    return Tool(args);
  }

  std::size_t Rows(const char* table) { return ReadRows(work_ / table).size(); }

  test::TempDir docs_;
  test::TempDir work_;
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST_F(CliToZarboWinTest, DefaultsTakeTheFirstTemplateOnlyAndRemoveTheIdle) {
  const ToolRun run = Import({});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Plantilla horaria: 'P1'"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(Utf8(u8"varias Plantillas Horarias.\n")), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, "Pregunta:"), 2u) << run.out;
  const std::size_t first = run.out.find("Respuesta: No");
  const std::size_t second = run.out.find(Utf8(u8"Respuesta: Sí"));
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(run.out.find("Proceso finalizado"), std::string::npos);
  EXPECT_EQ(run.out.find('\r'), std::string::npos);

  // Summary: rows per table and sessions with their reasons.
  EXPECT_NE(run.out.find("GRUPOST: 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("DIASHORAST: 7\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Sesiones de grupo: 1 aplicadas"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 de otra plantilla"), std::string::npos) << run.out;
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
  const Case cases[] = {
      {{"--keep-idle"}, 2, 2, 7},
      {{"--all-templates"}, 1, 2, 7},  // no idle question without the template's data alone
      {{"--template", "P2"}, 2, 1, 14},
  };
  for (const Case& c : cases) {
    const std::string label = c.options.front();
    const ToolRun run = Import(c.options);
    ASSERT_EQ(run.exitCode, 0) << label << run.out << run.err;
    EXPECT_EQ(Count(run.out, "Pregunta:"), c.questions) << label << run.out;
    EXPECT_EQ(Rows("GRUPOST.DBF"), c.groups) << label;
    EXPECT_EQ(Rows("DIASHORAST.DBF"), c.slots) << label;
  }
  EXPECT_NE(Import({"--keep-idle"}).out.find("Respuesta: No\nProceso finalizado"),
            std::string::npos);
  EXPECT_NE(Import({"--all-templates"}).out.find(Utf8(u8"Respuesta: Sí")), std::string::npos);
}

TEST_F(CliToZarboWinTest, LanguageIsTakenFromUtf8) {
  struct Case {
    std::string language;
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
    EXPECT_EQ(ReadRows(work_ / "ASIGNOMT.DBF").at(0).at("NOMBRE"), c.subject) << c.language;
    EXPECT_EQ(ReadRows(work_ / "DIASHORAST.DBF").at(0).at("TEXTODIA"), c.monday) << c.language;
    const std::string used = std::string(c.monday) == "Lunes" ? "CASTELLANO" : Utf8(u8"VALENCIÁ");
    EXPECT_NE(run.out.find("Idioma: " + used + "\n"), std::string::npos) << run.out;
  }

  // Anything else is wrong usage, and names the two.
  const auto before = test::Snapshot(work_.path());
  for (const std::string& wrong :
       {std::string("ingles"), std::string("VALENCIANO"), std::string("")}) {
    const ToolRun run = Import({"--language", wrong});
    EXPECT_EQ(run.exitCode, 2) << wrong;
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
  EXPECT_EQ(Count(run.err, "P9"), 1u) << "reported once: " << run.err;
  EXPECT_TRUE(fs::is_empty(work_.path()));

  // Blanks around a code are not part of it.
  run = Import({"--template", " P2 "});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Plantilla horaria: 'P2' (turno Vesprada"), std::string::npos) << run.out;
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
  EXPECT_EQ(report.find('\r'), std::string::npos);

  // A report that cannot be written is an error after the finished run.
  run = Import({"--report", (docs_ / "no-existe" / "informe.txt").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("No se puede escribir el informe"), std::string::npos) << run.err;
}

// A code longer than its field is stored cut and still finds its classes; the
// summary warns, the report names it, and names that lose characters are counted.
TEST_F(CliToZarboWinTest, CodesThatDoNotFitKeepTheirClassesAndAreReported) {
  std::string school = kSchool;
  for (std::size_t at; (at = school.find("\"MAT1\"")) != std::string::npos;)
    school.replace(at, 6, "\"MATEMATIQUES\"");
  school.replace(school.find("nombre=\"Ana\""), 12,
                 "nombre=\"&#321;ucja\"");  // Ł: not in Windows-1252
  test::WriteFile(docs_ / "centro.xml", school);
  const fs::path file = docs_ / "informe.txt";

  const ToolRun run = Import({"--report", file.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<test::Row> classes = ReadRows(work_ / "ASIGT.DBF");
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].at("ASIG_ITACA"), "MATEMATIQU");
  EXPECT_EQ(classes[0].at("HORAS"), "1");
  EXPECT_NE(run.out.find("Sesiones de grupo: 1 aplicadas"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(Utf8(u8"Aviso: 1 códigos de ITACA no caben en su campo")),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(Utf8(u8"cambiados por '?': 1\n")), std::string::npos) << run.out;
  EXPECT_NE(test::ReadFile(file).find(
                Utf8(u8"contenido Matemàtiques: codigo 'MATEMATIQUES' guardado en "
                     u8"ASIGNOMT.ABREV_ITACA como 'MATEMATIQU' (no cabe en 10 caracteres)")),
            std::string::npos)
      << test::ReadFile(file);
}

TEST_F(CliToZarboWinTest, FailuresExitWithOne) {
  ToolRun run =
      Tool({"to-zarbowin", (docs_ / "no-existe.xml").string(), "--workdir", work_.path().string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("No existe archivo"), std::string::npos) << run.out;

  test::WriteFile(docs_ / "roto.xml", "<centro>");
  run = Tool({"to-zarbowin", (docs_ / "roto.xml").string(), "--workdir", work_.path().string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("roto.xml"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("Proceso finalizado"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(work_.path()));
}

TEST_F(CliToZarboWinTest, WrongUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> usages = {{},
                                                        {"to-zarbowin"},
                                                        {"to-zarbowin", "a.xml", "--bogus"},
                                                        {"to-zarbowin", "a.xml", "b.xml"},
                                                        {"to-zarbowin", "a.xml", "--template"}};
  for (const auto& args : usages) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.exitCode, 2) << (args.empty() ? "(none)" : args.back());
    EXPECT_NE(run.err, "");
  }
}

TEST_F(CliToZarboWinTest, HelpNamesEveryOption) {
  const ToolRun run = Tool({"to-zarbowin", "--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* option : {"DOCUMENT", "--template", "--language", "--all-templates",
                             "--keep-idle", "--workdir", "--report"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  EXPECT_NE(run.out.find(Utf8(u8"Código de salida")), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tz
