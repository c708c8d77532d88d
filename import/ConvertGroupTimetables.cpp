// ConvertGroupTimetables: turns the catalogue of classes in ASIGT into the
// classes of the chosen template. Each session of the template counts one hour
// for its class; the class takes the teacher and room of its first session,
// every further teacher gets a row of its own, and classes without a session
// go. The user may instead keep the catalogue (all templates); the answer is
// left in run.OnlySelectedTemplate for the later steps.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "text/Cp1252Literal.h"
#include "itaca/Itaca.h"
#include "import/Questions.h"
#include "import/Steps.h"
#include "import/StoredText.h"
#include "jobs/TableRows.h"
#include "text/Error.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

// A class in ASIGT: its group, course and content, and one of its teachers.
const std::string kClass = FieldList({asigt::kClave, asigt::kClaveCurso, asigt::kAsigItaca});
const std::string kClassOfTeacher =
    FieldList({asigt::kClave, asigt::kClaveCurso, asigt::kAsigItaca, asigt::kCProf});

struct Session {
  std::string group, course, content, teacher, room;  // teacher and room in ZarboWin codes
};

struct Tables {
  DbfTable classes, groups, teachers, rooms;
};

// The ASIGT rows that have had a session, by record number: a flag a row.
class RowsWithSessions {
 public:
  // True when `recNo` had none before.
  bool Insert(long recNo) {
    const auto at = static_cast<std::size_t>(recNo);
    if (at >= flags_.size()) flags_.resize(std::max(at + 1, flags_.size() * 2), 0);
    return !std::exchange(flags_[at], 1);
  }
  bool Contains(long recNo) const {
    const auto at = static_cast<std::size_t>(recNo);
    return at < flags_.size() && flags_[at];
  }

 private:
  std::vector<char> flags_;
};

void AddHour(DbfTable& classes, const std::string& room) {
  classes.Edit();
  classes.SetFloat(asigt::kHoras, classes.GetFloat(asigt::kHoras) + 1);
  if (AllTrim(classes.GetText(asigt::kCAula)).empty()) classes.SetText(asigt::kCAula, room);
  classes.Post();
}

// The first session of a further teacher of a class: a row of its own, for
// the class's subject and group. False when the group is not in GRUPOST.
bool AppendTeacherRow(Tables& t, const Session& s, const std::string& subject,
                      const std::string& groupCode) {
  if (!t.groups.Locate(grupost::kAbrev, {groupCode})) return false;
  t.classes.Append();
  t.classes.SetText(asigt::kCAsig, subject);
  t.classes.SetText(asigt::kCProf, s.teacher);
  t.classes.SetText(asigt::kCGrup, groupCode);
  t.classes.SetText(asigt::kCAula, s.room);
  t.classes.SetText(asigt::kTurno, t.groups.GetText(grupost::kTurno));
  t.classes.SetText(asigt::kNivel, t.groups.GetText(grupost::kNivel));
  t.classes.SetText(asigt::kCurso, t.groups.GetText(grupost::kCurso));
  t.classes.SetText(asigt::kGrupo, t.groups.GetText(grupost::kGrupo));
  t.classes.SetFloat(asigt::kHoras, 1);
  t.classes.SetText(asigt::kSesiones, "1111");
  t.classes.SetText(asigt::kClave, s.group);
  t.classes.SetText(asigt::kClaveCurso, s.course);
  t.classes.SetText(asigt::kCTarea, "*479");
  t.classes.SetText(asigt::kAsigItaca, s.content);
  t.classes.Post();
  return true;
}

// Counts one session on the matched row (the cursor's). False when it could
// not be counted anywhere.
bool CountSession(Tables& t, const Session& s, RowsWithSessions& rowsWithSessions) {
  if (rowsWithSessions.Insert(t.classes.RecNo())) {  // the class's first session
    t.classes.Edit();
    t.classes.SetFloat(asigt::kHoras, 1);
    if (AllTrim(t.classes.GetText(asigt::kCProf)).empty())
      t.classes.SetText(asigt::kCProf, s.teacher);
    if (AllTrim(t.classes.GetText(asigt::kCAula)).empty()) t.classes.SetText(asigt::kCAula, s.room);
    t.classes.Post();
    return true;
  }
  const std::string subject = t.classes.GetText(asigt::kCAsig);
  const std::string groupCode = t.classes.GetText(asigt::kCGrup);
  if (t.classes.GetText(asigt::kCProf) == s.teacher ||
      t.classes.Locate(kClassOfTeacher, {s.group, s.course, s.content, s.teacher})) {
    AddHour(t.classes, s.room);
    return true;
  }
  if (!AppendTeacherRow(t, s, subject, groupCode)) return false;
  rowsWithSessions.Insert(t.classes.RecNo());
  return true;
}

constexpr const char* kSessionItem[] = {"grupo", "curso",     "contenido",  "docente",
                                        "aula",  "plantilla", "dia_semana", "sesion_orden"};

void ApplySession(ImportRun& run, Tables& t, const XmlElement& element,
                  RowsWithSessions& rowsWithSessions) {
  using Kind = RunReport::Kind;
  XmlAttributeReader read(element);
  if (Attr(read, "plantilla") != run.state.SelectedTemplate) {
    ++run.counters.groupSessionsOtherTemplate;
    run.report.Add(Kind::LeftOut, "sesión de grupo de otra plantilla"_cp1252, element,
                   kSessionItem);
    return;
  }
  // Codes as ASIGT, PROFT and AULAT store them, so that one that did not fit still matches.
  Session s{StoredForm(WorkTable::AsigT, asigt::kClave, Attr(read, "grupo")),
            StoredForm(WorkTable::AsigT, asigt::kClaveCurso, Attr(read, "curso")),
            StoredForm(WorkTable::AsigT, asigt::kAsigItaca, Attr(read, "contenido")), "", ""};
  const std::string document = StoredForm(WorkTable::ProfT, proft::kDni, Attr(read, "docente"));
  const std::string roomCode = StoredForm(WorkTable::AulaT, aulat::kAbrevItaca, Attr(read, "aula"));
  if (!t.classes.Locate(kClass, {s.group, s.course, s.content})) {
    ++run.counters.groupSessionsNotInCatalogue;
    run.report.Add(Kind::LeftOut, "sesión de grupo de una clase que no está en el catálogo"_cp1252,
                   element, kSessionItem);
    return;
  }
  s.teacher = LookUp(t.teachers, proft::kDni, document, proft::kAbrev);
  s.room = LookUp(t.rooms, aulat::kAbrevItaca, roomCode, aulat::kAbrev);
  if (!CountSession(t, s, rowsWithSessions)) {
    run.report.Add(Kind::LeftOut, "sesión de grupo de un grupo que no está en GRUPOST"_cp1252,
                   element, kSessionItem);
    return;
  }
  ++run.counters.groupSessionsApplied;
  if (s.teacher.empty()) {
    ++run.counters.groupSessionsUnknownTeacher;
    run.report.Add(Kind::Incomplete, "sesión de grupo sin profesor (docente desconocido)"_cp1252,
                   element, kSessionItem);
  }
  if (s.room.empty()) {
    ++run.counters.groupSessionsUnknownRoom;
    if (!roomCode.empty())
      run.report.Add(Kind::Incomplete, "sesión de grupo sin aula (aula desconocida)"_cp1252,
                     element, kSessionItem);
  }
}

}  // namespace

void ConvertGroupTimetables(ImportRun& run) {
  run.OnlySelectedTemplate = false;
  const std::vector<XmlElement> sessions = run.doc.SelectNodes(itaca::kGroupSessions);
  if (sessions.empty()) return;
  if (run.ui.Confirm(Question::TemplateScope, kTemplateScopeQuestion))
    return;  // "Sí": every template, catalogue kept

  run.OnlySelectedTemplate = true;
  Tables t{run.tables.Open(WorkTable::AsigT, OpenMode::Exclusive),
           run.tables.Open(WorkTable::GruposT, OpenMode::Exclusive),
           run.tables.Open(WorkTable::ProfT, OpenMode::Exclusive),
           run.tables.Open(WorkTable::AulaT, OpenMode::Exclusive)};
  RowsWithSessions rowsWithSessions;
  for (const XmlElement& element : sessions) ApplySession(run, t, element, rowsWithSessions);

  DeleteWhere(t.classes,
              [&](const DbfTable& row) { return !rowsWithSessions.Contains(row.RecNo()); });
  try {
    t.classes.Pack();
  } catch (const Error&) {
    // A failed pack leaves the rows marked deleted, which no reader sees.
  }
}

}  // namespace tz
