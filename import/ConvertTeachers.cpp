#include "itaca/Itaca.h"
#include "import/CodeList.h"
#include "import/Steps.h"
#include "import/StoredText.h"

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

    std::string code = LeftChars(surname1, 1) + LeftChars(surname2, 1) + LeftChars(name, 1);
    if (given.Contains(code)) code = given.FirstFreeNumbered(code);
    given.Add(code);

    // Both separators stay even when a part is empty: ZarboWin shows the name as is.
    const std::string fullName = surname1 + " " + surname2 + ", " + name;
    NoteStoredCode(run, WorkTable::ProfT, "DNI", teacher, "documento", "docente " + fullName);
    NoteStoredCode(run, WorkTable::ProfT, "ENSENANZA", teacher, "ensenanza", "docente " + fullName);
    NoteStoredText(run, WorkTable::ProfT, "NOMBRE", fullName, teacher,
                   {"apellido1", "apellido2", "nombre"});

    table.Append();
    table.SetText("ABREV", code);
    table.SetText("NOMBRE", fullName);
    table.SetText("DNI", Attr(teacher, "documento"));
    table.SetText("F_TOMAPOS", Attr(teacher, "fecha_ingreso"));
    table.SetText("ENSENANZA", Attr(teacher, "ensenanza"));
    table.Post();
  }
  table.Close();
}

}  // namespace tz
