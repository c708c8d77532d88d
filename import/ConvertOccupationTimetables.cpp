// ConvertOccupationTimetables: the teachers' non-teaching occupations as task
// rows of ASIGT, one per teacher and occupation with one hour per session, and
// then SESIONES for every row, classes and tasks alike. With no occupation
// session at all ASIGT is left as it is.
#include <string>
#include <vector>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "itaca/Itaca.h"
#include "import/Steps.h"
#include "import/StoredText.h"
#include "jobs/TableRows.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

// A teacher's task in ASIGT.
const std::string kTeacherTask = FieldList({asigt::kCProf, asigt::kAsigItaca});

void AppendTask(DbfTable& classes, const std::string& task, const std::string& teacher,
                const std::string& occupation) {
  classes.Append();
  classes.SetText(asigt::kCAsig, task);
  classes.SetText(asigt::kCProf, teacher);
  classes.SetFloat(asigt::kHoras, 1);
  classes.SetText(asigt::kSesiones, "1");
  classes.SetText(asigt::kCTarea, task);
  classes.SetText(asigt::kAsigItaca, occupation);
  classes.Post();
}

constexpr const char* kSessionItem[] = {"ocupacion", "docente", "plantilla", "dia_semana",
                                        "sesion_orden"};

void CountOccupationSession(ImportRun& run, DbfTable& classes, DbfTable& tasks, DbfTable& teachers,
                            const XmlElement& element) {
  // All three are read before the template is compared: a session of another
  // template without them is as wrong as one of the chosen template.
  XmlAttributeReader read(element);
  const std::string occupation = Attr(read, "ocupacion");
  const std::string document = Attr(read, "docente");
  const std::string templateCode = Attr(read, "plantilla");
  using Kind = RunReport::Kind;
  if (run.OnlySelectedTemplate && templateCode != run.state.SelectedTemplate) {
    ++run.counters.occupationSessionsOtherTemplate;
    run.report.Add(Kind::LeftOut, "sesión de ocupación de otra plantilla"_cp1252, element,
                   kSessionItem);
    return;
  }
  // Codes as the tables store them, so that one that did not fit still matches.
  const std::string task =
      LookUp(tasks, asignomt::kAbrevItaca,
             StoredForm(WorkTable::AsigNomT, asignomt::kAbrevItaca, occupation), asignomt::kCod);
  const std::string teacher = LookUp(
      teachers, proft::kDni, StoredForm(WorkTable::ProfT, proft::kDni, document), proft::kAbrev);
  if (classes.Locate(kTeacherTask,
                     {teacher, StoredForm(WorkTable::AsigT, asigt::kAsigItaca, occupation)})) {
    classes.Edit();
    classes.SetFloat(asigt::kHoras, classes.GetFloat(asigt::kHoras) + 1);
    classes.Post();
  } else {
    AppendTask(classes, task, teacher, occupation);
  }
  ++run.counters.occupationSessionsApplied;
  if (teacher.empty()) {
    ++run.counters.occupationSessionsUnknownTeacher;
    run.report.Add(Kind::Incomplete,
                   "sesión de ocupación sin profesor (docente desconocido)"_cp1252, element,
                   kSessionItem);
  }
  if (task.empty()) {
    ++run.counters.occupationSessionsUnknownOccupation;
    run.report.Add(Kind::Incomplete, "sesión de ocupación sin tarea (ocupación desconocida)"_cp1252,
                   element, kSessionItem);
  }
}

void SplitEveryRow(DbfTable& classes) {
  for (classes.First(); !classes.Eof(); classes.Next()) {
    std::string split;
    try {
      split = SessionSplit(classes.GetFloat(asigt::kHoras));
    } catch (const Error& e) {
      throw Error("Tabla ASIGT, registro " + IntToStr(classes.RecNo()) + " (asignatura '" +
                  classes.GetText(asigt::kCAsig) + "', profesor '" +
                  classes.GetText(asigt::kCProf) + "', grupo '" + classes.GetText(asigt::kCGrup) +
                  "'): " + e.what());
    }
    classes.Edit();
    classes.SetText(asigt::kSesiones, split);
    classes.Post();
  }
}

}  // namespace

void ConvertOccupationTimetables(ImportRun& run) {
  const std::vector<XmlElement> sessions = run.doc.SelectNodes(itaca::kOccupationSessions);
  if (sessions.empty()) return;

  DbfTable tasks = run.tables.Open(WorkTable::AsigNomT, OpenMode::Exclusive);
  DbfTable classes = run.tables.Open(WorkTable::AsigT, OpenMode::Exclusive);
  DbfTable teachers = run.tables.Open(WorkTable::ProfT, OpenMode::Exclusive);
  // Every element counts, also a single one.
  for (const XmlElement& element : sessions)
    CountOccupationSession(run, classes, tasks, teachers, element);
  SplitEveryRow(classes);
}

}  // namespace tz
