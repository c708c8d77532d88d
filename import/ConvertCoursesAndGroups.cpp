#include <map>

#include "itaca/Itaca.h"
#include "import/CodeList.h"
#include "import/Steps.h"
#include "import/StoredText.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

// Attribute `value` of the first element whose attribute `key` holds each key,
// in document order.
class FirstMatchMap {
 public:
  FirstMatchMap(const XmlDocument& doc, const char* path, const char* key, const char* value)
      : doc_(doc), path_(path), key_(key), value_(value) {}

  std::string Find(const std::string& k) {
    if (!built_) Build();
    const auto it = values_.find(k);
    return it == values_.end() ? std::string() : it->second;
  }

 private:
  // Built on first use, so that a collection nobody asks about is never read.
  void Build() {
    built_ = true;
    const std::vector<XmlElement> elements = doc_.SelectNodes(path_);
    for (const XmlElement& element : elements) {
      const std::string k = Attr(element, key_);
      if (!values_.count(k)) values_.emplace(k, Attr(element, value_));
    }
  }

  const XmlDocument& doc_;
  const char* path_;
  const char* key_;
  const char* value_;
  bool built_ = false;
  std::map<std::string, std::string> values_;
};

// The key itself, cut to the field. A taken code, or one whose cut form is
// taken, is numbered, so that no two groups share ABREV.
std::string UniqueGroupCode(const std::string& key, const CodeList& given) {
  if (!given.Contains(key) && !given.Contains(CutToKeyWidth(key))) return CutToKeyWidth(key);
  return NumberedKeyCode(key, [&](const std::string& code) { return given.Contains(code); });
}

bool StartsWithDigit(const std::string& text) {
  return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

void WriteCourses(ImportRun& run, FirstMatchMap& levels) {
  const std::vector<XmlElement> courses = run.doc.SelectNodes(itaca::kCourses);
  DbfTable table = run.tables.Open(WorkTable::CursosT, OpenMode::Shared);
  for (const XmlElement& course : courses) {
    const std::string parent = Attr(course, "padre");
    const std::string abbreviation = Attr(course, "abreviatura");
    // Top-level entries that are not numbered courses (a bare "ESO") are stages, not courses.
    if (parent.empty() && !StartsWithDigit(abbreviation)) continue;
    NoteStoredCode(run, WorkTable::CursosT, cursost::kClave, course, "codigo",
                   "curso " + abbreviation);
    NoteStoredText(run, WorkTable::CursosT, cursost::kEstud, abbreviation, course, {"abreviatura"});

    table.Append();
    table.SetText(cursost::kAbrev, LeftChars(abbreviation, 3));
    table.SetText(cursost::kTurno, run.state.SelectedShift);
    table.SetText(cursost::kClave, Attr(course, "codigo"));
    table.SetText(cursost::kNivel, levels.Find(Attr(course, "ensenanza")));
    table.SetText(cursost::kCurso, LeftChars(abbreviation, 1));
    table.SetText(cursost::kEstud, abbreviation);
    table.Post();
  }
  table.Close();
}

// The teacher code of the group's tutor, from this run's PROFT.
std::string TutorCode(const XmlElement& group, DbfTable* teachers) {
  std::string id = Attr(group, "tutor_ppal");
  if (id.empty()) id = Attr(group, "tutor_sec");
  // An empty number names no teacher, even when some teacher lacks one.
  if (id.empty() || teachers == nullptr ||
      !teachers->Locate(proft::kDni, {StoredForm(WorkTable::ProfT, proft::kDni, id)}))
    return {};
  return teachers->GetText(proft::kAbrev);
}

void WriteGroups(ImportRun& run, FirstMatchMap& levels) {
  FirstMatchMap courseOfGroup(run.doc, itaca::kCourseGroups, "grupo", "curso");
  DbfTable teachers;
  const bool haveTeachers = run.tables.Exists(WorkTable::ProfT);
  if (haveTeachers) teachers = run.tables.Open(WorkTable::ProfT, OpenMode::Exclusive);
  const std::vector<XmlElement> groups = run.doc.SelectNodes(itaca::kGroups);
  DbfTable table = run.tables.Open(WorkTable::GruposT, OpenMode::Shared);
  CodeList given;
  for (const XmlElement& group : groups) {
    const std::string key = Attr(group, "codigo");
    const std::string courseKey = courseOfGroup.Find(key);
    const std::string tutor = TutorCode(group, haveTeachers ? &teachers : nullptr);
    const std::string code = UniqueGroupCode(key, given);
    given.Add(code);

    const std::string teaching = Attr(group, "ensenanza");
    NoteStoredCode(run, WorkTable::GruposT, grupost::kClave, group, "codigo", "grupo " + key);
    NoteStoredCode(run, WorkTable::GruposT, grupost::kEnsenanza, group, "ensenanza",
                   "grupo " + key);
    NoteStoredText(run, WorkTable::GruposT, grupost::kDescrip, Attr(group, "nombre"), group,
                   {"nombre"});
    table.Append();
    table.SetText(grupost::kAbrev, code);
    table.SetText(grupost::kTurno, Attr(group, "turno"));
    table.SetText(grupost::kNivel, levels.Find(teaching));
    table.SetText(grupost::kCurso, LeftChars(key, 1));
    table.SetText(grupost::kGrupo, RightChars(key, 1));
    table.SetText(grupost::kClave, key);
    table.SetText(grupost::kClaveCurso, courseKey);
    table.SetText(grupost::kDescrip, Attr(group, "nombre"));
    table.SetText(grupost::kEnsenanza, teaching);
    table.SetText(grupost::kTutor, tutor);
    table.Post();
  }
  table.Close();
}

}  // namespace

// CURSOST and GRUPOST, with each level taken from the teachings and each
// group's tutor from this run's teachers.
void ConvertCoursesAndGroups(ImportRun& run) {
  run.tables.Create(WorkTable::CursosT);
  run.tables.Create(WorkTable::GruposT);
  FirstMatchMap levels(run.doc, itaca::kTeachings, "ensenanza", "abreviatura");
  WriteCourses(run, levels);
  WriteGroups(run, levels);
}

}  // namespace tz
