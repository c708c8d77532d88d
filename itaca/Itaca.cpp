/*
 * Loads the ITACA document and checks it before a conversion touches anything; it also gives the
 * letter of a day number. A parse failure is rethrown as Error naming the file, a root other than
 * centro is refused, and CheckSchoolExport requires an element in at least one of the listed
 * collections.
 */
#include "itaca/Itaca.h"

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "xml/XmlDocument.h"
#include "os/PathText.h"

namespace tz::itaca {

void LoadDocument(XmlDocument& doc, const std::filesystem::path& file) {
  try {
    doc.Load(file);
  } catch (const XmlLoadError& e) {
    throw Error("El archivo " + PathText(file) +
                " no se puede leer como documento XML: " + e.what());
  }
  // A null root puts an empty name in the message, since its name cannot be read.
  const XmlElement root = doc.DocumentElement();
  if (root.IsNull() || root.Name() != "centro")
    throw Error("El archivo " + PathText(file) +
                " no es un documento de ITACA: su elemento raíz es '"_cp1252 +
                (root.IsNull() ? std::string() : root.Name()) + "' y debe ser 'centro'.");
}

void CheckSchoolExport(const XmlDocument& doc, const std::filesystem::path& file) {
  static const char* const kRead[] = {kRooms,        kTeachers,        kGroups,   kCourses,
                                      kCourseGroups, kTeachings,       kContents, kOccupations,
                                      kTemplates,    kTemplateSessions};
  // The first collection with any element ends the check, so a document with rooms alone passes.
  for (const char* path : kRead)
    if (doc.CountNodes(path) > 0) return;
  throw Error("El documento " + PathText(file) +
              " no es una exportación de ITACA de un centro: no tiene ningún elemento aula, "
              "docente, grupo, curso, curso_grupo, ensenanza, contenido, ocupacion, "
              "plantilla_horario ni sesion_horario. Elija el documento que exportó ITACA "
              "(no el ResultadoDivava que se escribe para ITACA). No se ha cambiado ninguna "
              "tabla."_cp1252);
}

std::string DayLetter(long long day) {
  static const char* const kLetters[] = {"L", "M", "X", "J", "V", "S", "D"};
  // Day 3 gives "X"; 0 or 8 gives an empty string.
  if (day < 1 || day > 7) return {};
  return kLetters[day - 1];
}

}  // namespace tz::itaca
