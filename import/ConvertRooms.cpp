#include "itaca/Itaca.h"
#include "import/CodeList.h"
#include "import/Steps.h"
#include "import/StoredText.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

constexpr int kCodeWidth = 10;  // AULAT.ABREV

// The first free code of base followed by 1, 2, 3... From 100 on the base
// gives up characters to the number, so that the code still fits ABREV: the
// field would otherwise cut it into one already given out.
std::string FirstFreeFitting(const std::string& base, const CodeList& given) {
  for (long long n = 1;; ++n) {
    const std::string number = IntToStr(n);
    const int room = kCodeWidth - static_cast<int>(number.size());
    const std::string candidate = LeftChars(base, room) + number;
    if (!given.Contains(candidate)) return candidate;
  }
}

std::string UniqueRoomCode(std::string code, const CodeList& given) {
  if (given.Contains(code)) {
    if (code.size() > kCodeWidth) code = LeftChars(code, 9);
    code = given.FirstFreeNumbered(code);
  }
  if (code.size() > kCodeWidth) code = FirstFreeFitting(LeftChars(code, 8), given);
  return code;
}

}  // namespace

// AULAT: one row per room, with a code unique ignoring letter case.
void ConvertRooms(ImportRun& run) {
  run.tables.Create(WorkTable::AulaT);
  const std::vector<XmlElement> rooms = run.doc.SelectNodes(itaca::kRooms);
  DbfTable table = run.tables.Open(WorkTable::AulaT, OpenMode::Shared);
  CodeList given;
  for (const XmlElement& room : rooms) {
    const std::string name = Attr(room, "nombre");
    const std::string itacaCode = Attr(room, "codigo");
    const std::string code =
        UniqueRoomCode(itacaCode.empty() ? LeftChars(name, 4) : itacaCode, given);
    given.Add(code);
    NoteStoredCode(run, WorkTable::AulaT, aulat::kAbrevItaca, room, "codigo", "aula " + name);
    NoteStoredText(run, WorkTable::AulaT, aulat::kNombre, name, room, {"nombre"});

    table.Append();
    table.SetText(aulat::kAbrev, code);
    table.SetText(aulat::kNombre, name);
    table.SetText(aulat::kAbrevItaca, itacaCode);
    table.Post();
  }
  table.Close();
}

}  // namespace tz
