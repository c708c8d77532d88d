#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "itaca/Itaca.h"
#include "import/Steps.h"
#include "import/StoredText.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

// "*" and the last three characters of the ITACA code; a taken one keeps its
// first three characters and takes the letters A, B, C... and the characters
// after Z in turn.
std::string UniqueTaskCode(const std::string& itacaCode, const NameList& used) {
  const std::string code = "*" + RightChars(itacaCode, 3);
  if (!used.count(code)) return code;
  const std::string base = LeftChars(code, 3);
  for (int c = 'A'; c <= 0xFF; ++c) {
    const std::string candidate = base + static_cast<char>(c);
    if (!used.count(candidate)) return candidate;
  }
  throw Error("No queda código de tarea libre que empiece por '"_cp1252 + base +
              "' para la ocupación '"_cp1252 + itacaCode + "' de " + itaca::kOccupations + ".");
}

}  // namespace

// Task rows in ASIGNOMT, one per occupation whose name no subject or earlier
// occupation has. The last user of the two name lists, so it empties them.
void ConvertOccupations(ImportRun& run) {
  DbfTable table = run.tables.Open(WorkTable::AsigNomT, OpenMode::Shared);
  const std::vector<XmlElement> occupations = run.doc.SelectNodes(itaca::kOccupations);

  NameList& used = run.UsedSubjectCodes;
  NameList& seen = run.SeenSubjectNames;
  const char* nameAttribute = NameAttribute(run.state.TextLanguage);
  for (const XmlElement& occupation : occupations) {
    const std::string itacaCode = Attr(occupation, "codigo");
    const std::string name = Attr(occupation, nameAttribute);
    if (!seen.insert(name).second) continue;
    const std::string taskCode = UniqueTaskCode(itacaCode, used);
    used.insert(taskCode);
    NoteStoredCode(run, WorkTable::AsigNomT, asignomt::kAbrevItaca, occupation, "codigo",
                   "ocupación "_cp1252 + name);
    NoteStoredText(run, WorkTable::AsigNomT, asignomt::kNombre, name, occupation, {nameAttribute});

    table.Append();
    table.SetText(asignomt::kCod, taskCode);
    table.SetText(asignomt::kCodLargo, LongCode(name));
    table.SetText(asignomt::kNombre, name);
    table.SetText(asignomt::kCodTarea, itacaCode);
    table.SetBool(asignomt::kEsTarea, true);
    table.SetText(asignomt::kAbrevItaca, itacaCode);
    table.Post();
  }
  table.Close();
  used.clear();
  seen.clear();
}

}  // namespace tz
