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

namespace tz {
namespace {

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
  classes.SetFloat("HORAS", classes.GetFloat("HORAS") + 1);
  if (AllTrim(classes.GetText("CAULA")).empty()) classes.SetText("CAULA", room);
  classes.Post();
}

// The first session of a further teacher of a class: a row of its own, for
// the class's subject and group. False when the group is not in GRUPOST.
bool AppendTeacherRow(Tables& t, const Session& s, const std::string& subject,
                      const std::string& groupCode) {
  if (!t.groups.Locate("ABREV", {groupCode})) return false;
  t.classes.Append();
  t.classes.SetText("CASIG", subject);
  t.classes.SetText("CPROF", s.teacher);
  t.classes.SetText("CGRUP", groupCode);
  t.classes.SetText("CAULA", s.room);
  for (const char* field : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
    t.classes.SetText(field, t.groups.GetText(field));
  t.classes.SetFloat("HORAS", 1);
  t.classes.SetText("SESIONES", "1111");
  t.classes.SetText("CLAVE", s.group);
  t.classes.SetText("CLAVECURSO", s.course);
  t.classes.SetText("CTAREA", "*479");
  t.classes.SetText("ASIG_ITACA", s.content);
  t.classes.Post();
  return true;
}

// Counts one session on the matched row (the cursor's). False when it could
// not be counted anywhere.
bool CountSession(Tables& t, const Session& s, RowsWithSessions& rowsWithSessions) {
  if (rowsWithSessions.Insert(t.classes.RecNo())) {  // the class's first session
    t.classes.Edit();
    t.classes.SetFloat("HORAS", 1);
    if (AllTrim(t.classes.GetText("CPROF")).empty()) t.classes.SetText("CPROF", s.teacher);
    if (AllTrim(t.classes.GetText("CAULA")).empty()) t.classes.SetText("CAULA", s.room);
    t.classes.Post();
    return true;
  }
  const std::string subject = t.classes.GetText("CASIG");
  const std::string groupCode = t.classes.GetText("CGRUP");
  if (t.classes.GetText("CPROF") == s.teacher ||
      t.classes.Locate("CLAVE;CLAVECURSO;ASIG_ITACA;CPROF",
                       {s.group, s.course, s.content, s.teacher})) {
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
  Session s{StoredForm(WorkTable::AsigT, "CLAVE", Attr(read, "grupo")),
            StoredForm(WorkTable::AsigT, "CLAVECURSO", Attr(read, "curso")),
            StoredForm(WorkTable::AsigT, "ASIG_ITACA", Attr(read, "contenido")), "", ""};
  const std::string document = StoredForm(WorkTable::ProfT, "DNI", Attr(read, "docente"));
  const std::string roomCode = StoredForm(WorkTable::AulaT, "ABREV_ITACA", Attr(read, "aula"));
  if (!t.classes.Locate("CLAVE;CLAVECURSO;ASIG_ITACA", {s.group, s.course, s.content})) {
    ++run.counters.groupSessionsNotInCatalogue;
    run.report.Add(Kind::LeftOut, "sesión de grupo de una clase que no está en el catálogo"_cp1252,
                   element, kSessionItem);
    return;
  }
  s.teacher = LookUp(t.teachers, "DNI", document, "ABREV");
  s.room = LookUp(t.rooms, "ABREV_ITACA", roomCode, "ABREV");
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
