/*
 * Creates PROFT and appends one row per teacher element, in document order, sharing one CodeList
 * so that no two rows get the same ABREV. Before each row, the document number, teaching and full
 * name go through NoteStoredCode and NoteStoredText.
 */
#include "itaca/Itaca.h"
#include "import/CodeList.h"
#include "import/Steps.h"
#include "import/StoredText.h"
#include "zarbowin/WorkTables.h"

namespace tz {

// PROFT: one row per teacher, coded by initials numbered apart when taken.
void ConvertTeachers(ImportRun& run) {
  run.tables.Create(WorkTable::ProfT);
  const std::vector<XmlElement> teachers = run.doc.SelectNodes(itaca::kTeachers);
  DbfTable table = run.tables.Open(WorkTable::ProfT, OpenMode::Shared);
  CodeList given;
  for (const XmlElement& teacher : teachers) {
    const std::string surname1 = Attr(teacher, "apellido1");
    const std::string surname2 = Attr(teacher, "apellido2");
    const std::string name = Attr(teacher, "nombre");

    // Example: "García", "López", "Ana" gives "GLA". An empty part adds nothing, so the code can
    // be shorter than three characters.
    std::string code = LeftChars(surname1, 1) + LeftChars(surname2, 1) + LeftChars(name, 1);
    // A second "GLA" takes the first free numbered form from the CodeList. Adding the result to
    // the list keeps later teachers from getting it too.
    if (given.Contains(code)) code = given.FirstFreeNumbered(code);
    given.Add(code);

    // Both separators stay even when a part is empty: ZarboWin shows the name as is.
    const std::string fullName = surname1 + " " + surname2 + ", " + name;
    NoteStoredCode(run, WorkTable::ProfT, proft::kDni, teacher, "documento", "docente " + fullName);
    NoteStoredCode(run, WorkTable::ProfT, proft::kEnsenanza, teacher, "ensenanza",
                   "docente " + fullName);
    NoteStoredText(run, WorkTable::ProfT, proft::kNombre, fullName, teacher,
                   {"apellido1", "apellido2", "nombre"});

    table.Append();
    table.SetText(proft::kAbrev, code);
    table.SetText(proft::kNombre, fullName);
    // Later steps find teachers by this field, matching it against StoredForm of their document
    // number.
    table.SetText(proft::kDni, Attr(teacher, "documento"));
    table.SetText(proft::kFTomaPos, Attr(teacher, "fecha_ingreso"));
    table.SetText(proft::kEnsenanza, Attr(teacher, "ensenanza"));
    table.Post();
  }
  table.Close();
}

}  // namespace tz
