// ConvertTeachingAssignments: ASIGT anew, the catalogue of classes the school
// could teach: one row per contenido and group of its course, with four
// provisional one-hour sessions and neither teacher nor room. The group
// timetable step turns it into the classes of the chosen template. The last
// step to read the contents, it lets them go.
#include <string>
#include <unordered_map>
#include <vector>

#include "itaca/Itaca.h"
#include "import/Steps.h"
#include "import/StoredText.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

const std::string kCodeAndName = FieldList({asignomt::kAbrevItaca, asignomt::kNombre});

struct Group {
  std::string abrev, turno, nivel, curso, grupo, clave;
};

// GRUPOST read once, the groups of each course in record order.
std::unordered_map<std::string, std::vector<Group>> GroupsByCourse(DbfTable& groups) {
  std::unordered_map<std::string, std::vector<Group>> byCourse;
  for (groups.First(); !groups.Eof(); groups.Next())
    byCourse[groups.GetText(grupost::kClaveCurso)].push_back(
        {groups.GetText(grupost::kAbrev), groups.GetText(grupost::kTurno),
         groups.GetText(grupost::kNivel), groups.GetText(grupost::kCurso),
         groups.GetText(grupost::kGrupo), groups.GetText(grupost::kClave)});
  return byCourse;
}

// COD of the subject with the content's ITACA code; failing that, of the
// subject with its name in the chosen language (contents that share a name
// share one subject row). Empty when neither is found. A content whose code
// went to a subject of another name got a row of its own under a fresh code,
// with the same ITACA code: code and name together find that row first.
std::string SubjectCode(DbfTable& subjects, const XmlElement& content, const std::string& code,
                        const std::string& language) {
  const auto stored = [](const char* field, const std::string& text) {
    return StoredForm(WorkTable::AsigNomT, field, text);
  };
  const char* ownName = NameAttribute(language);
  if (content.HasAttribute(ownName) &&
      subjects.Locate(kCodeAndName, {stored(asignomt::kAbrevItaca, code),
                                     stored(asignomt::kNombre, Attr(content, ownName))}))
    return subjects.GetText(asignomt::kCod);
  if (subjects.Locate(asignomt::kAbrevItaca, {stored(asignomt::kAbrevItaca, code)}))
    return subjects.GetText(asignomt::kCod);
  const char* nameAttribute = language == kCastilian   ? "nombre_cas"
                              : language == kValencian ? "nombre_val"
                                                       : nullptr;
  if (nameAttribute &&
      subjects.Locate(asignomt::kNombre, {stored(asignomt::kNombre, Attr(content, nameAttribute))}))
    return subjects.GetText(asignomt::kCod);
  return "";
}

void AppendClass(DbfTable& classes, const std::string& subject, const std::string& course,
                 const std::string& content, const Group& group) {
  classes.Append();
  classes.SetText(asigt::kCAsig, subject);
  classes.SetText(asigt::kCGrup, group.abrev);
  classes.SetText(asigt::kTurno, group.turno);
  classes.SetText(asigt::kNivel, group.nivel);
  classes.SetText(asigt::kCurso, group.curso);
  classes.SetText(asigt::kGrupo, group.grupo);
  classes.SetFloat(asigt::kHoras, 4);
  classes.SetText(asigt::kSesiones, "1111");
  classes.SetText(asigt::kClave, group.clave);
  classes.SetText(asigt::kClaveCurso, course);
  classes.SetText(asigt::kCTarea, "*479");
  classes.SetText(asigt::kAsigItaca, content);
  classes.Post();
}

}  // namespace

void ConvertTeachingAssignments(ImportRun& run) {
  run.tables.Create(WorkTable::AsigT);
  DbfTable classes = run.tables.Open(WorkTable::AsigT, OpenMode::Shared);
  DbfTable groups = run.tables.Open(WorkTable::GruposT, OpenMode::Exclusive);
  DbfTable subjects = run.tables.Open(WorkTable::AsigNomT, OpenMode::Exclusive);

  // The contents are read first and then let go (no later step reads them),
  // so that a large school's catalogue grows into their room, taken at once.
  struct Class {
    std::string subject, course, code;
    const std::vector<Group>* groups;
  };
  const auto groupsByCourse = GroupsByCourse(groups);
  std::vector<Class> catalogue;
  long rows = 0;
  for (const XmlElement& content : run.doc.SelectNodes(itaca::kContents)) {
    std::string course = Attr(content, "curso");
    std::string code = Attr(content, "codigo");
    std::string subject = SubjectCode(subjects, content, code, run.state.TextLanguage);
    if (subject.empty()) continue;
    const auto courseGroups =
        groupsByCourse.find(StoredForm(WorkTable::GruposT, grupost::kClaveCurso, course));
    if (courseGroups == groupsByCourse.end()) continue;
    catalogue.push_back(
        {std::move(subject), std::move(course), std::move(code), &courseGroups->second});
    rows += static_cast<long>(courseGroups->second.size());
  }
  run.doc.Release({itaca::kContents});

  classes.ReserveRows(rows);
  for (const Class& c : catalogue)
    for (const Group& group : *c.groups) AppendClass(classes, c.subject, c.course, c.code, group);
}

}  // namespace tz
