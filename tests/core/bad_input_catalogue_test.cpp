// Bad input never costs data. Each row is one hostile input to one of the two
// jobs, the message it must give, and the proof that nothing was lost: the
// work folder and the documents' folder byte for byte as before (so no output
// document, or the earlier one unchanged). Rows that must succeed say so.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "text/Cp1252Literal.h"
#include "zarbowin/WorkTables.h"
#include "export/ZarboToItaca.h"
#include "import/ItacaToZarbo.h"
#include "support/SmallSchool.h"
#include "support/TestSupport.h"
#include "templates/TemplateModel.h"

namespace tz {
namespace {

namespace fs = std::filesystem;
using test::kSmallSchool;
using test::ReadFile;
using test::ReadRows;
using test::Snapshot;
using test::TempDir;
using test::Utf8;
using test::WriteFile;

// The answer an earlier run left beside the document. Prepare writes it to
// OutputFileFor(document), rows that fail must leave it byte for byte, and rows of the ZarboWin to
// ITACA job that finish must replace it.
const char* const kEarlierOutput = "<centro codigo=\"anterior\"/>";

// Only the first occurrence of `from` is replaced. A row whose edit no longer matches kSmallSchool
// throws here instead of quietly testing the unchanged school.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("not in the school: " + from);
  return text.replace(at, from.size(), to);
}

// One scene per row: an earlier run's work tables with a SOLUC, the school's
// document and the answer written to it by an earlier run.
struct Scene {
  // Declared before the paths below, which are built from it in declaration order. Every file a
  // row touches lies under this temporary folder, so one snapshot of it covers the work folder and
  // the documents' folder.
  TempDir root;
  fs::path work = root / "ztemp";
  fs::path docs = root / "documentos";
  fs::path document = docs / "centro.xml";
  MainState state;
  test::ScriptedUi ui;
  // Owned by the scene so the hold lasts through the job. The test resets it once the job has
  // returned, before the second snapshot.
  std::unique_ptr<test::HeldByAnotherProcess> held;
  bool limitFileSize = false;  // run the job with writes limited to 1 KiB
  bool rootDefeats = false;    // file permissions, which root ignores

  // The path of a work table with the upper-case extension, as in Table("SOLUC") giving
  // work/SOLUC.DBF.
  fs::path Table(const std::string& name) const { return work / (name + ".DBF"); }
};

using Files = std::map<std::string, std::string>;

// SOLUC rows that match the earlier run's codes: [ASIG, TAREA, DIA, HORA, CODGRUPO, PROF, AULA].
const char* const kSolucRows =
    R"([["MAT1","*479",1,1,"1ESOA","GARCA","AU1"],["EF","*479",2,2,"1BATA","PEREZ","LAB"],)"
    R"(["*GUA","*GUA",3,1,"","GARCA",""],["MAT1","*479",0,0,"1ESOA","GARCA","AU1"]])";

// Runs make_soluc.py with the kind of table and the rows as JSON, in a temporary folder. It then
// returns the file's bytes, so the folder can go. A nonzero exit throws with the script's output.
std::string MakeSoluc(const std::string& kind, const std::string& rows = kSolucRows) {
  TempDir dir;
  const fs::path file = dir / "SOLUC.DBF";
  std::string out;
  const int code = test::RunPython(
      {(test::SourceDir() / "tests/python/make_soluc.py").string(), file.string(), kind, rows},
      &out);
  if (code != 0) throw std::runtime_error("make_soluc.py: " + out);
  return ReadFile(file);
}

// The work folder after one good ITACA to ZarboWin run, with ZarboWin's SOLUC.
// The run read an older version of the document, with another time for the
// first session, so that a DIASHORAST rebuilt from the current one shows.
const Files& EarlierRun() {
  // Built once per process by this lambda and shared by every row. Prepare copies the bytes into
  // each row's own scene, so no row can disturb the next. A school that does not import throws
  // with the last error shown.
  static const Files files = [] {
    TempDir dir;
    WriteFile(dir / "centro.xml",
              Replace(kSmallSchool, "hora_hasta=\"08:55\"", "hora_hasta=\"08:50\""));
    MainState state;
    state.WorkDir = dir / "ztemp";
    fs::create_directory(state.WorkDir);
    test::ScriptedUi ui;
    ui.files.push_back(dir / "centro.xml");
    if (RunItacaToZarbo(state, ui).outcome != JobOutcome::Finished)
      throw std::runtime_error("the school does not import: " +
                               (ui.errors.empty() ? std::string() : ui.errors.back()));
    // Written after the import and before the snapshot, so every row starts with a SOLUC beside
    // the rebuilt tables.
    WriteFile(state.WorkDir / "SOLUC.DBF", MakeSoluc("db3"));
    return Snapshot(state.WorkDir);
  }();
  return files;
}

// Order matters. The work tables and the document come first, then the earlier answer, then the
// file the scripted interface will offer. A row's arrange step runs afterwards and may overwrite
// any of these.
void Prepare(Scene& s) {
  fs::create_directory(s.work);
  fs::create_directory(s.docs);
  for (const auto& [name, bytes] : EarlierRun()) WriteFile(s.work / name, bytes);
  WriteFile(s.document, kSmallSchool);
  WriteFile(OutputFileFor(s.document), kEarlierOutput);
  s.state.WorkDir = s.work;
  s.ui.files.push_back(s.document);
}

enum class Job { ToZarboWin, ToItaca };

// Starts as Failed, so a row that never sets it counts as a failure.
struct Outcome {
  JobOutcome outcome = JobOutcome::Failed;
  std::string texts;  // every message and error shown, one a line
};

// The ZarboWin to ITACA job gets a clock that always returns the same instant. Texts are gathered
// as messages, then errors, then questions, each followed by a newline, so a row's message piece
// is found whichever list holds it.
Outcome RunJob(Job job, Scene& s) {
  const JobOutcome outcome =
      job == Job::ToZarboWin
          ? RunItacaToZarbo(s.state, s.ui).outcome
          : RunZarboToItaca(s.state, s.ui, [] { return std::time_t{1709622489}; }).outcome;
  Outcome result{outcome, ""};
  for (const std::string& text : s.ui.messages) result.texts += text + "\n";
  for (const std::string& text : s.ui.errors) result.texts += text + "\n";
  for (const std::string& text : s.ui.questions) result.texts += text + "\n";
  return result;
}

// The job in a child whose writes past 1 KiB fail (EFBIG), as on a full disk.
Outcome RunJobWithFullDisk(Job job, Scene& s) {
  // The child cannot share memory with the test, so it reports its outcome and texts through this
  // pipe.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  // The child starts from the same prepared scene. Its writes land on the same disk, so the
  // parent's snapshots still see them.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 1024 bytes, so the job cannot raise it again.
    const rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The report is the outcome's integer value in decimal followed by the texts. The parent reads
    // the outcome from one character, so this works only while every JobOutcome value is a single
    // digit.
    const Outcome result = RunJob(job, s);
    const std::string report = std::to_string(static_cast<int>(result.outcome)) + result.texts;
    (void)!::write(pipeFds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  // The parent's write end is closed first, so the read loop ends at end of file once the child
  // exits.
  std::string report;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
    report.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An empty report means the child ended before it could write, which counts as a failure with
  // its own text.
  if (report.empty()) return {JobOutcome::Failed, "the child reported nothing"};
  // A report "1No se puede escribir…" gives outcome value 1 and the texts "No se puede escribir…".
  return {static_cast<JobOutcome>(report[0] - '0'), report.substr(1)};
}

// ru_maxrss is the peak resident size of this process in kilobytes on Linux. It is a high-water
// mark: a row only shows growth if it pushes past the highest earlier peak. A forked child is not
// counted under RUSAGE_SELF.
long PeakMemoryKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// ---- the arrangements -------------------------------------------------------

std::function<void(Scene&)> Document(const std::string& bytes) {
  // Captures the bytes by value, so each row keeps its own copy after Catalogue returns.
  return [bytes](Scene& s) { WriteFile(s.document, bytes); };
}

// A document that is the small school with one edit, with Replace's check that the edit applies.
std::function<void(Scene&)> SchoolWith(const std::string& from, const std::string& to) {
  return Document(Replace(kSmallSchool, from, to));
}

// Reads the SOLUC that Prepare copied into this scene, lets the row change its bytes, and writes
// them back in place.
std::function<void(Scene&)> Soluc(const std::function<std::string(std::string)>& change) {
  return [change](Scene& s) { WriteFile(s.Table("SOLUC"), change(ReadFile(s.Table("SOLUC")))); };
}

// Little-endian 16-bit read: bytes 0x41 0x01 give 0x0141, that is 321. In a dBase header, offset 8
// holds the header length and offset 10 the record length.
std::uint16_t Le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

// Ten levels of entities, each naming the one below ten times. Used in full, lol9 becomes 10^9
// copies of "lol". The rows expect refusal at the declarations, and the memory check catches any
// expansion.
const std::string kBomb =
    "<!DOCTYPE centro [\n"
    " <!ENTITY lol \"lol\">\n"
    " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
    " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
    " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
    " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
    " <!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
    " <!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
    " <!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
    " <!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
    " <!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
    "]>\n";

// ---- the catalogue ----------------------------------------------------------

struct BadInput {
  // The row's name, shown in the trace and in the line printed for a skipped row.
  const char* what;
  Job job;
  std::function<void(Scene&)> arrange;
  JobOutcome outcome;   // Failed or NoFile: nothing may change; Finished: it must work
  std::string message;  // a piece of the message shown
  // Run only for rows that finish, after the general checks.
  std::function<void(Scene&)> check = nullptr;  // more proof, for rows that finish
};

std::vector<BadInput> Catalogue() {
  const auto F = JobOutcome::Failed;
  const auto Z = Job::ToZarboWin;
  const auto I = Job::ToItaca;
  const std::string notXml = "no se puede leer como documento XML";
  const std::string badTime = "' no es una hora válida: debe tener la forma hh:mm"_cp1252;
  const std::string entities = "declara entidades en su DOCTYPE";
  const std::string held = "está abierta por otro programa"_cp1252;
  std::vector<BadInput> rows = {
      // The document of the ITACA to ZarboWin job.
      {"empty file", Z, Document(""), F, notXml},
      {"not XML", Z, Document("esto no es XML\n"), F, notXml},
      {"another root", Z, Document("<?xml version=\"1.0\"?><escuela codigo=\"1\"/>"), F,
       "no es un documento de ITACA"},
      {"truncated XML", Z, Document(std::string(kSmallSchool).substr(0, 900)), F, notXml},
      // A DOCTYPE that declares entities is refused: nothing is fetched, expanded or kept.
      {"external entity", Z,
       [](Scene& s) {
         // A file that a resolved external entity would pull into the rooms. Nothing may read it
         // into the work tables.
         WriteFile(s.docs / "secreto.xml", "<aula codigo=\"SECRETO\" nombre=\"Secreto\"/>");
         // The inner Replace puts the DOCTYPE before the root. The outer one uses the entity right
         // inside <aulas>.
         WriteFile(
             s.document,
             Replace(Replace(kSmallSchool, "<centro ",
                             "<!DOCTYPE centro [<!ENTITY ext SYSTEM \"secreto.xml\">]>\n<centro "),
                     "<aulas>", "<aulas>&ext;"));
       },
       F, entities},
      {"entity expansion bomb", Z, SchoolWith("<centro ", kBomb + "<centro "), F, entities},
      {"bomb referenced in an attribute", Z,
       Document(Replace(Replace(kSmallSchool, "<centro ", kBomb + "<centro "),
                        "nombre=\"Laboratori\"", "nombre=\"&lol9;\"")),
       F, entities},
      {"entity declared, never used", I,
       SchoolWith("<centro ", "<!DOCTYPE centro [<!ENTITY e \"x\">]>\n<centro "), F, entities},
      {"attribute given twice", Z,
       SchoolWith("<aula codigo=\"LAB\"", "<aula codigo=\"LAB\" codigo=\"LAB2\""), F,
       "el elemento aula tiene dos veces el atributo \"codigo\""},
      {"attribute given twice", I,
       SchoolWith("<grupo codigo=\"1ESOA\"", "<grupo codigo=\"1ESOA\" codigo=\"X\""), F,
       "el elemento grupo tiene dos veces el atributo \"codigo\""},
      // Not a school's export: the answer written for ITACA, picked by mistake.
      {"document written for ITACA", Z,
       Document("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<centro codigo=\"46000001\">"
                "<horarios_grupo><horario_grupo plantilla=\"P1\" grupo=\"1ESOA\"/></horarios_grupo>"
                "<horarios_ocupaciones/></centro>"),
       F,
       "centro.xml no es una exportación de ITACA de un centro: no tiene ningún elemento aula"_cp1252},
      // A template code that is not in the document, as typed in the dialog.
      {"template code not in the document", Z,
       [](Scene& s) {
         // Skips the template model and hands the job a code that is not in the document. The job
         // itself must then refuse it.
         s.ui.templateDialog = [](TemplateDialogMode, const MainState&, const XmlDocument&) {
           TemplateChoice choice;
           choice.TemplateCode = "P9";
           return choice;
         };
       },
       F, "La plantilla horaria 'P9' no está en el documento"_cp1252},
      {"contenido without codigo", Z, SchoolWith("<contenido codigo=\"EF\" ", "<contenido "), F,
       "Falta el atributo \"codigo\" en el elemento /centro/contenidos/contenido nº 2"_cp1252},
      {"ocupacion without nombre_val", Z, SchoolWith(" nombre_val=\"Reunió\""_cp1252, ""), F,
       "Falta el atributo \"nombre_val\" en el elemento /centro/ocupaciones/ocupacion nº 2"_cp1252},
      {"docente without documento", Z, SchoolWith(" documento=\"222B\"", ""), F,
       "Falta el atributo \"documento\" en el elemento /centro/docentes/docente nº 2"_cp1252},
      {"aula without codigo", Z, SchoolWith(" codigo=\"LAB\"", ""), F,
       "Falta el atributo \"codigo\" en el elemento /centro/aulas/aula nº 2"_cp1252},
      {"curso without padre", Z, SchoolWith(" padre=\"\" ensenanza=\"5\"", " ensenanza=\"5\""), F,
       "Falta el atributo \"padre\" en el elemento /centro/cursos/curso nº 2"_cp1252},
      {"ensenanza without abreviatura", Z, SchoolWith(" abreviatura=\"BAT\"", ""), F,
       "Falta el atributo \"abreviatura\" en el elemento /centro/ensenanzas/ensenanza nº 2"_cp1252},
      {"curso_grupo without curso", Z,
       SchoolWith("grupo=\"1BATA\" curso=\"C2\"/>", "grupo=\"1BATA\"/>"), F,
       "Falta el atributo \"curso\" en el elemento /centro/cursos_grupo/curso_grupo nº 2"_cp1252},
      {"grupo without tutor_sec", Z, SchoolWith(" tutor_sec=\"222B\"", ""), F,
       "Falta el atributo \"tutor_sec\" en el elemento /centro/grupos/grupo nº 2"_cp1252},
      {"horario_grupo without aula", Z, SchoolWith(" aula=\"LAB\"", ""), F,
       "Falta el atributo \"aula\" en el elemento /centro/horarios_grupo/horario_grupo nº 2"_cp1252},
      {"horario_ocupacion without docente", Z,
       SchoolWith("ocupacion=\"999\" docente=\"222B\"", "ocupacion=\"999\""), F,
       "Falta el atributo \"docente\" en el elemento "
       "/centro/horarios_ocupaciones/horario_ocupacion nº 2"_cp1252},
      {"hora_desde without its leading zero", Z,
       SchoolWith("hora_desde=\"08:00\"", "hora_desde=\"8:00\""), F,
       "Plantilla horaria 'P1', día L (lunes), sesión de orden '1': la hora de inicio (hora_desde) "
       "'8:00"_cp1252 +
           badTime},
      {"hora_hasta of the wrong form", Z, SchoolWith("hora_hasta=\"09:50\"", "hora_hasta=\"9h50\""),
       F, "sesión de orden '2': la hora de fin (hora_hasta) '9h50"_cp1252 + badTime},
      {"session order of three characters", Z,
       SchoolWith("sesion_orden=\"2\"", "sesion_orden=\"100\""), F,
       "sesión de orden '100': el orden (sesion_orden) debe ser un número de una o dos cifras"_cp1252},
      // Collections of one element are read like any other.
      {"one room, one class session, one occupation session", Z,
       [](Scene& s) {
         // Removes the second room, the 1BATA class session and the occupation session, leaving
         // one element in each of those collections.
         std::string school =
             Replace(kSmallSchool, "<aula codigo=\"LAB\" nombre=\"Laboratori\"/>", "");
         school = Replace(school,
                          "<horario_grupo plantilla=\"P1\" grupo=\"1BATA\" curso=\"C2\" "
                          "contenido=\"EF\" docente=\"222B\" aula=\"LAB\"/>",
                          "");
         school = Replace(
             school, "<horario_ocupacion plantilla=\"P1\" ocupacion=\"999\" docente=\"222B\"/>",
             "");
         WriteFile(s.document, school);
       },
       JobOutcome::Finished, "",
       [](Scene& s) {
         EXPECT_EQ(ReadRows(s.Table("AULAT")).size(), 1u);
         const std::vector<test::Row> classes = ReadRows(s.Table("ASIGT"));
         // Both rows must survive the single-element collections, with MAT1 keeping its room.
         ASSERT_EQ(classes.size(), 2u);  // MAT1 for 1ESOA and Ana's guard duty
         EXPECT_EQ(classes[0].at("ASIG_ITACA"), "MAT1");
         EXPECT_EQ(classes[0].at("CAULA"), "A101");
         EXPECT_EQ(classes[1].at("ASIG_ITACA"), "12345");
       }},
      // A code longer than its field is compared as stored: its classes stay.
      {"subject code longer than ASIG_ITACA", Z,
       [](Scene& s) {
         // A 13-character code for both the subject and its class session, so that they still
         // match after truncation.
         std::string school = Replace(kSmallSchool, "codigo=\"MAT1\"", "codigo=\"MATEMATIQUES1\"");
         WriteFile(s.document,
                   Replace(school, "contenido=\"MAT1\"", "contenido=\"MATEMATIQUES1\""));
       },
       JobOutcome::Finished, "",
       [](Scene& s) {
         const std::vector<test::Row> classes = ReadRows(s.Table("ASIGT"));
         ASSERT_FALSE(classes.empty());
         // The field keeps the first ten characters, "MATEMATIQUES1" becoming "MATEMATIQU". The
         // class still finds its group and hours.
         EXPECT_EQ(classes[0].at("ASIG_ITACA"), "MATEMATIQU");
         EXPECT_EQ(classes[0].at("CGRUP"), "1ESOA");
         EXPECT_EQ(classes[0].at("HORAS"), "1");
       }},
      {"first run: no PROFT", Z, [](Scene& s) { fs::remove(s.Table("PROFT")); },
       JobOutcome::Finished, ""},
      {"first run: empty work folder", Z,
       [](Scene& s) {
         // Remove and recreate, so the folder exists but holds nothing of the earlier run.
         fs::remove_all(s.work);
         fs::create_directory(s.work);
       },
       JobOutcome::Finished, ""},
      {"work table held by ZarboWin", Z,
       [](Scene& s) { s.held = std::make_unique<test::HeldByAnotherProcess>(s.Table("PROFT")); }, F,
       held},
      {"read-only work folder", Z,
       [](Scene& s) {
         // Set before the permissions change so the test can skip the row under root. Write
         // permission is taken from owner, group and others.
         s.rootDefeats = true;
         fs::permissions(s.work,
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       },
       F, "No se puede escribir en la carpeta de trabajo"},
      {"work folder is a file", Z,
       [](Scene& s) {
         // The work path now names a regular file instead of a folder.
         fs::remove_all(s.work);
         WriteFile(s.work, "no es una carpeta");
       },
       F, "No existe la carpeta de trabajo"},
      {"disk full while the tables are written", Z, [](Scene& s) { s.limitFileSize = true; }, F,
       "No se puede escribir en la tabla"},
      {"path with blanks and accents", Z,
       [](Scene& s) {
         // Blanks, an en dash and accented letters in both the folder and the file name. Utf8
         // turns the literal into the path text.
         const fs::path folder = s.docs / Utf8(u8"Curso 2024 – ñandú");
         fs::create_directory(folder);
         s.document = folder / Utf8(u8"centro educació.xml");
         WriteFile(s.document, kSmallSchool);
         // Replaces the list Prepare filled, so the job is offered the new document and not the
         // old one.
         s.ui.files = {s.document};
       },
       JobOutcome::Finished, ""},

      // The ZarboWin to ITACA job: its document...
      {"not XML", I, Document("<centro"), F, "no es un XML válido"_cp1252},
      {"another root", I, Document("<escuela codigo=\"1\"/>"), F, "no es un documento de ITACA"},
      {"centro without version", I, SchoolWith(" version=\"1\"", ""), F,
       "le falta el atributo version"},
      {"hora_desde without its leading zero", I,
       SchoolWith("hora_desde=\"08:00\"", "hora_desde=\"8:00\""), F,
       "Plantilla horaria 'P1', día L (lunes), sesión de orden '1': la hora de inicio (hora_desde) "
       "'8:00"_cp1252 +
           badTime},
      {"document missing", I, [](Scene& s) { s.ui.files = {s.docs / "otro.xml"}; },
       JobOutcome::NoFile,
       "No existe archivo XML o Solución.\r\nNo existe el documento de ITACA "_cp1252},
      {"another school's document", I,
       Document(Replace(Replace(kSmallSchool, "<grupo codigo=\"1ESOA\"", "<grupo codigo=\"2ESOC\""),
                        "<grupo codigo=\"1BATA\"", "<grupo codigo=\"2BATC\"")),
       F, "no es el del centro del que salieron las tablas de trabajo de la carpeta "},
      {"another template than DIASHORAST's, answered No", I,
       [](Scene& s) {
         // A second template, P2, so the dialog has another code to choose than the P1 that
         // DIASHORAST holds.
         WriteFile(
             s.document,
             Replace(kSmallSchool, "</plantillas_horario>",
                     "<plantilla_horario codigo=\"P2\" descripcion_val=\"V\" descripcion_cas=\"T\" "
                     "turno=\"Vesprada\"/></plantillas_horario>"));
         // Captures the scene's interface by reference; the scene outlives the job. The dialog
         // runs without a person, with "P2" typed.
         s.ui.templateDialog = [&ui = s.ui](TemplateDialogMode mode, const MainState& state,
                                            const XmlDocument& doc) {
           return RunTemplateDialogUnattended(mode, state, doc, ui, "P2", std::nullopt);
         };
       },
       F, "para la plantilla horaria 'P1' (la de DIASHORAST), y se ha elegido la plantilla 'P2'"},
      // ...the work tables it reads: refused before DIASHORAST is rebuilt for no template...
      {"DIASHORAST missing", I, [](Scene& s) { fs::remove(s.Table("DIASHORAST")); }, F,
       "ztemp/DIASHORAST.DBF. Las tablas de trabajo se crean al transformar"},
      {"ASIGT missing", I, [](Scene& s) { fs::remove(s.Table("ASIGT")); }, F,
       "ztemp/ASIGT.DBF. Las tablas de trabajo se crean al transformar"},
      // ...its SOLUC...
      {"SOLUC missing", I, [](Scene& s) { fs::remove(s.Table("SOLUC")); }, JobOutcome::NoFile,
       "No existe archivo XML o Solución.\r\nNo existe la solución SOLUC.DBF en la carpeta de "
       "trabajo "_cp1252},
      {"SOLUC with a DIA that is not a number", I, Soluc([](std::string b) {
         // Header length plus one record length lands on the second row's first byte. The next 26
         // bytes are that byte and the fields before DIA as make_soluc.py lays them out. With a
         // 289-byte header and 60-byte rows, this writes byte 375.
         b[Le16(b, 8) + Le16(b, 10) + 26] = 'x';  // the second row's DIA, after NUM, ASIG and TAREA
         return b;
       }),
       F, "El valor 'x' del campo DIA de la tabla "},
      {"SOLUC empty file", I, Soluc([](std::string) { return std::string(); }), F, "SOLUC"},
      {"SOLUC truncated in a row", I,
       Soluc([](std::string b) { return b.substr(0, Le16(b, 8) + Le16(b, 10) * 3 / 2); }), F,
       "SOLUC"},
      {"SOLUC header longer than the file", I, Soluc([](std::string b) {
         // The header length becomes 0x7FF0, 32752 bytes, far past the end of this small file.
         b[8] = '\xF0';
         b[9] = '\x7F';
         return b;
       }),
       F, "SOLUC"},
      {"SOLUC counting more rows than it holds", I, Soluc([](std::string b) {
         // The low two bytes of the row count become 0x2710, that is 10000, while the file still
         // holds only the rows it was written with.
         b[4] = '\x10';
         b[5] = '\x27';
         return b;
       }),
       F, "SOLUC"},
      {"SOLUC without AULA", I,
       [](Scene& s) { WriteFile(s.Table("SOLUC"), MakeSoluc("db3-no-aula")); }, F,
       "le falta el campo AULA"},
      {"SOLUC field of an unknown type", I, Soluc([](std::string b) {
         // Field descriptors are 32 bytes each and start at offset 32, so the second one begins at
         // 64 and its type byte is at 64 + 11. 'Q' is no dBase field type.
         b.replace(2 * 32 + 11, 1, "Q");  // the type of ASIG, the second field
         return b;
       }),
       F, "SOLUC"},
      // ...and its surroundings.
      {"work table held by ZarboWin", I,
       [](Scene& s) { s.held = std::make_unique<test::HeldByAnotherProcess>(s.Table("GRUPOST")); },
       F, held},
      {"read-only work folder", I,
       [](Scene& s) {
         s.rootDefeats = true;
         fs::permissions(s.work,
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       },
       F, "No se puede escribir en la carpeta de trabajo"},
      {"disk full while DIASHORAST is written", I, [](Scene& s) { s.limitFileSize = true; }, F,
       "No se puede escribir en la tabla"},
      {"output document is a folder", I,
       [](Scene& s) {
         // The earlier answer gives way to a folder with a file inside, so the output can be
         // neither written nor simply removed.
         fs::remove(OutputFileFor(s.document));
         fs::create_directory(OutputFileFor(s.document));
         WriteFile(OutputFileFor(s.document) / "dentro.txt", "x");
       },
       F, "No se puede escribir el documento"},
      {"path with blanks and accents", I,
       [](Scene& s) {
         const fs::path folder = s.docs / Utf8(u8"Curso 2024 – ñandú");
         fs::create_directory(folder);
         s.document = folder / Utf8(u8"centro educació.xml");
         WriteFile(s.document, kSmallSchool);
         s.ui.files = {s.document};
       },
       JobOutcome::Finished, ""},
  };
  return rows;
}

const char* JobName(Job job) {
  return job == Job::ToZarboWin ? "ITACA -> ZarboWin" : "ZarboWin -> ITACA";
}

// Rows run one after another in a single test. SCOPED_TRACE names the row in every failure.
TEST(BadInputCatalogue, EveryRowGivesItsMessageAndLosesNothing) {
  for (const BadInput& row : Catalogue()) {
    SCOPED_TRACE(std::string(JobName(row.job)) + ": " + row.what);
    // A fresh scene per row: its own temporary root, state and scripted interface.
    Scene scene;
    Prepare(scene);
    row.arrange(scene);
    // Checked after arrange, because arrange is what sets rootDefeats.
    if (scene.rootDefeats && ::geteuid() == 0) {
      std::printf("Row left out (root ignores file permissions): %s: %s\n", JobName(row.job),
                  row.what);
      continue;
    }
    // Taken after arrange, so the row's own edits are the state that must survive.
    const Files before = Snapshot(scene.root.path());
    const long memoryBefore = PeakMemoryKiB();

    const Outcome result =
        scene.limitFileSize ? RunJobWithFullDisk(row.job, scene) : RunJob(row.job, scene);
    // Releases the other process's hold before the disk is compared.
    scene.held.reset();

    // The job may grow the process's peak by less than 256 MiB, which an expanded entity bomb
    // would exceed.
    EXPECT_LT(PeakMemoryKiB() - memoryBefore, 256 * 1024) << "memory was not bounded";
    // Compared as integers so that a mismatch prints readable values.
    EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(row.outcome)) << result.texts;
    if (row.outcome == JobOutcome::Finished) {
      EXPECT_TRUE(scene.ui.errors.empty()) << result.texts;
      if (row.job == Job::ToZarboWin) {
        // A finished import must leave every rebuilt table readable.
        for (WorkTable table : RebuiltTables())
          EXPECT_NO_THROW(ReadRows(scene.Table(TableName(table))));
      } else {
        EXPECT_NE(ReadFile(OutputFileFor(scene.document)), kEarlierOutput);
      }
      if (row.check) row.check(scene);
      continue;
    }
    // Only a piece of the message is required, found anywhere in the gathered texts.
    EXPECT_NE(result.texts.find(row.message), std::string::npos)
        << "expected a message with '" << row.message << "', got:\n"
        << result.texts;
    // At most one error, so a failure is never reported twice.
    EXPECT_LE(scene.ui.errors.size(), 1u) << "one failure, one message:\n" << result.texts;
    // The staging folder's name may not appear in any text shown.
    EXPECT_EQ(result.texts.find("~transzarbo"), std::string::npos)
        << "a message names the staging folder:\n"
        << result.texts;
    const Files after = Snapshot(scene.root.path());
    // The whole comparison decides the result. The loops below only name each file that appeared,
    // disappeared or changed.
    EXPECT_TRUE(after == before) << "something changed on disk";
    for (const auto& [name, bytes] : after)
      if (!before.count(name)) ADD_FAILURE() << "new file: " << name;
    for (const auto& [name, bytes] : before) {
      const auto now = after.find(name);
      if (now == after.end())
        ADD_FAILURE() << "file gone: " << name;
      else if (now->second != bytes)
        ADD_FAILURE() << "file changed: " << name;
    }
  }
}

}  // namespace
}  // namespace tz
