/*
 * Checks a work folder against the chosen document and template before a ZarboWin to ITACA run.
 * One check requires seven work tables, found by name in any case; another requires at least one
 * GRUPOST code among the document's group codes; and two more read DIASHORAST's template and
 * compare a chosen code with it. Stored turns an ITACA code into the form a work table would hold,
 * using the field widths of the tables' layouts, so every comparison is made in stored form.
 * GRUPOST and DIASHORAST are opened shared and only read.
 */
#include "export/WorkTablesOrigin.h"

#include <set>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "itaca/Itaca.h"
#include "text/TextHelpers.h"
#include "zarbowin/WorkDirectory.h"
#include "zarbowin/WorkTables.h"
#include "os/PathText.h"

namespace fs = std::filesystem;

namespace tz {
namespace {

int WidthOf(WorkTable table, const std::string& field) {
  for (const FieldDef& def : LayoutOf(table).fields)
    if (def.name == field) return def.width;
  // A field not in the layout, or one without a width, gives 0, and Stored then does not cut.
  return 0;
}

// An ITACA code as a work table holds it: trimmed and cut to the field.
std::string Stored(const std::string& code, WorkTable table, const std::string& field) {
  const std::string trimmed = AllTrim(code);
  const int width = WidthOf(table, field);
  // Cutting can leave a trailing blank, hence RTrim: "AB CD" with width 3 becomes "AB " and then
  // "AB".
  return width > 0 ? RTrim(LeftChars(trimmed, width)) : trimmed;
}

}  // namespace

void CheckWorkTablesPresent(const fs::path& workDir) {
  for (WorkTable table :
       {WorkTable::GruposT, WorkTable::CursosT, WorkTable::ProfT, WorkTable::AulaT,
        WorkTable::AsigNomT, WorkTable::DiasHorasT, WorkTable::AsigT}) {
    const std::string name = TableName(table) + ".DBF";
    // FindFileNoCase lets the file's name differ in case from the name looked for.
    if (!FileExists(FindFileNoCase(workDir, name)))
      throw Error("No existe el archivo " + PathText(workDir / name) +
                  ". Las tablas de trabajo se crean al transformar los datos desde ITACA hacia "
                  "ZarboWin.");
  }
}

void CheckDocumentOfWorkTables(const XmlDocument& doc, const fs::path& document,
                               const fs::path& workDir) {
  const fs::path file = FindFileNoCase(workDir, TableFileName(WorkTable::GruposT));
  // A missing GRUPOST passes here.
  if (!FileExists(file)) return;

  std::set<std::string> documentGroups;
  for (const XmlElement& group : doc.SelectNodes(itaca::kGroups))
    documentGroups.insert(Stored(group.Attribute("codigo"), WorkTable::GruposT, grupost::kClave));

  DbfTable groups;
  groups.Open(file, OpenMode::Shared);
  bool anyGroup = false;
  for (groups.First(); !groups.Eof(); groups.Next()) {
    const std::string code = groups.GetText(grupost::kClave);
    // A blank CLAVE is not a group, so a GRUPOST holding only blank codes passes.
    if (code.empty()) continue;
    // One shared code is enough; the rest of the table is not read.
    if (documentGroups.count(code)) return;
    anyGroup = true;
  }
  if (!anyGroup) return;
  throw Error("El documento " + PathText(document) +
              " no es el del centro del que salieron las tablas de trabajo de la carpeta " +
              PathText(workDir) +
              ": ninguno de los grupos de GRUPOST está entre los grupos del "
              "documento. Elija el documento de ITACA desde el que importó a ZarboWin."_cp1252);
}

std::string TemplateOfWorkTables(const fs::path& workDir) {
  const fs::path file = FindFileNoCase(workDir, TableFileName(WorkTable::DiasHorasT));
  if (!FileExists(file)) return {};
  DbfTable slots;
  slots.Open(file, OpenMode::Shared);
  slots.First();
  // An empty table gives an empty template, which ConfirmTemplate treats as nothing to compare.
  return slots.Eof() ? std::string() : slots.GetText(diashorast::kPlantilla);
}

bool SameTemplate(const std::string& stored, const std::string& chosen) {
  return stored == Stored(chosen, WorkTable::DiasHorasT, diashorast::kPlantilla);
}

}  // namespace tz
