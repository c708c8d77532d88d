/*
 * Loads an XML file and accepts it only when its root element is "centro", throwing Error with the
 * file's path otherwise. It also turns a day number into its letter.
 */
#include "data/Itaca.h"

#include "data/CodePage.h"
#include "data/Error.h"
#include "data/XmlDocument.h"

namespace tz::itaca {

void LoadDocument(XmlDocument& doc, const std::filesystem::path& file) {
  if (!doc.Load(file))
    throw Error("El archivo " + PathText(file) + " no se puede leer como documento XML: " +
                doc.LoadError());
  const XmlElement root = doc.DocumentElement();
  if (root.IsNull() || root.Name() != "centro")
    throw Error("El archivo " + PathText(file) +
                " no es un documento de ITACA: su elemento raíz es '" +
                (root.IsNull() ? std::string() : root.Name()) + "' y debe ser 'centro'.");
}

std::string DayLetter(long long day) {
  static const char* const kLetters[] = {"L", "M", "X", "J", "V", "S", "D"};
  // Day 1 gives "L" and day 7 gives "D"; any number outside 1 to 7 gives an empty string.
  if (day < 1 || day > 7) return {};
  return kLetters[day - 1];
}

}  // namespace tz::itaca
