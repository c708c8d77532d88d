#include <string>
#include <unordered_map>

#include "itaca/Itaca.h"
#include "import/CodeList.h"
#include "import/Steps.h"
#include "import/StoredText.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

// A code of its own for a subject whose code an earlier subject of another name holds.
std::string FreshCode(const std::string& code, const NameList& used) {
  return NumberedKeyCode(code,
                         [&](const std::string& candidate) { return used.count(candidate) > 0; });
}

struct Subject {
  std::string code;
  std::string name;
  std::string level;     // CURSOST.NIVEL of its course
  std::string courseNo;  // CURSOST.CURSO of its course
};

void AppendSubject(DbfTable& table, const Subject& s, const std::string& itacaCode) {
  table.Append();
  table.SetText(asignomt::kCod, s.code);
  table.SetText(asignomt::kCodLargo, LongCode(s.name));
  table.SetText(asignomt::kNombre, s.name);
  table.SetBool(asignomt::kEsTarea, false);
  table.SetText(asignomt::kDeNivel, s.level);
  table.SetText(asignomt::kDeCurso, s.courseNo);
  table.SetText(asignomt::kAbrevItaca, itacaCode);
  table.Post();
}

// The same subject in another course: keeps only the level and course all its courses share.
void MergeSubject(DbfTable& table, const Subject& s) {
  if (!table.Locate(asignomt::kCod, {s.code})) return;
  table.Edit();
  if (table.GetText(asignomt::kDeNivel) != s.level) table.SetText(asignomt::kDeNivel, "");
  if (table.GetText(asignomt::kDeCurso) != s.courseNo) table.SetText(asignomt::kDeCurso, "");
  table.Post();
}

}  // namespace

// ASIGNOMT: contents sharing a code and a name become one subject.
void ConvertSubjects(ImportRun& run) {
  run.tables.Create(WorkTable::AsigNomT);
  const std::vector<XmlElement> contents = run.doc.SelectNodes(itaca::kContents);
  DbfTable table = run.tables.Open(WorkTable::AsigNomT, OpenMode::Shared);
  DbfTable courses = run.tables.Open(WorkTable::CursosT, OpenMode::Exclusive);
  NameList& used = run.UsedSubjectCodes;
  NameList& seen = run.SeenSubjectNames;
  const char* nameAttribute = NameAttribute(run.state.TextLanguage);
  // The row each ITACA code and name went to: a content met again merges into
  // its own subject even when that subject's code is not the ITACA code.
  // Keyed by code and name with a NUL between, which no XML text holds.
  std::unordered_map<std::string, std::string> codeOf;
  const auto codeAndName = [](const std::string& code, const std::string& name) {
    std::string key = code;
    key += '\0';
    return key += name;
  };
  codeOf.reserve(contents.size());  // grown once, not rehashed on the way
  used.reserve(used.size() + contents.size());
  seen.reserve(seen.size() + contents.size());
  for (const XmlElement& content : contents) {
    const std::string itacaCode = Attr(content, "codigo");
    Subject s{itacaCode, {}, {}, {}};
    if (courses.Locate(cursost::kClave,
                       {StoredForm(WorkTable::CursosT, cursost::kClave, Attr(content, "curso"))})) {
      s.level = courses.GetText(cursost::kNivel);
      s.courseNo = courses.GetText(cursost::kCurso);
    }
    s.name = Attr(content, nameAttribute);

    const auto earlier = codeOf.find(codeAndName(itacaCode, s.name));
    if (earlier != codeOf.end()) {
      s.code = earlier->second;
      MergeSubject(table, s);
      continue;
    }
    const bool taken = used.count(s.code) > 0;
    const bool nameIsNew = seen.insert(s.name).second;
    if (nameIsNew && !taken) s.code = CutToKeyWidth(s.code);

    if (nameIsNew) {
      // A new name never merges: a taken code belongs to a subject of another name.
      if (used.count(s.code)) s.code = FreshCode(s.code, used);
    } else if (taken) {
      MergeSubject(table, s);
      continue;
    }
    used.insert(s.code);
    codeOf.emplace(codeAndName(itacaCode, s.name), s.code);
    NoteStoredCode(run, WorkTable::AsigNomT, asignomt::kAbrevItaca, content, "codigo",
                   "contenido " + s.name);
    NoteStoredText(run, WorkTable::AsigNomT, asignomt::kNombre, s.name, content, {nameAttribute});
    AppendSubject(table, s, itacaCode);
  }
  table.Close();
  courses.Close();
}

}  // namespace tz
