/*
 * Turns ITACA texts into the form a work-table field keeps, and reports where that form differs
 * from the document. StoredForm cuts a value to the field's width, taken from the table's layout,
 * and drops trailing blanks. NoteStoredCode and NoteStoredText compare that form with the
 * document's value, and also check whether a round trip through Windows-1252 changes the
 * attribute's characters. On a difference they raise a counter in the run and add a Changed item
 * to its report.
 */
#include "import/StoredText.h"

#include <algorithm>
#include <string_view>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"

namespace tz {
namespace {

// Finds the width by field name in the table's layout; a name the layout lacks throws Error naming
// table and field, so the run fails instead of storing the value uncut.
int FieldWidth(WorkTable table, const char* field) {
  const std::string_view name(field);
  for (const FieldDef& def : LayoutOf(table).fields)
    if (def.name == name) return def.width;
  throw Error("La tabla " + TableName(table) + " no tiene el campo " + field + ".");
}

// True when the attribute's characters are not all in Windows-1252.
bool LosesCharacters(const XmlElement& element, const char* attribute) {
  // A missing attribute counts as losing nothing.
  const pugi::xml_attribute raw = element.Node().attribute(attribute);
  if (!raw) return false;
  const std::string_view utf8 = raw.value();
  // Pure ASCII skips the conversion; otherwise a text that does not come back the same from
  // Windows-1252 had characters that code page lacks.
  return !IsAscii(utf8) && Cp1252ToUtf8(Utf8ToCp1252(utf8)) != utf8;
}

}  // namespace

std::string StoredForm(WorkTable table, const char* field, const std::string& value) {
  // A negative width is taken as 0, giving an empty form; with width 4, "ABCDE" is stored as
  // "ABCD" and "AB  " as "AB".
  const std::size_t width = static_cast<std::size_t>(std::max(FieldWidth(table, field), 0));
  return RTrim(std::string_view(value).substr(0, width));
}

void NoteStoredCode(ImportRun& run, WorkTable table, const char* field, const XmlElement& element,
                    const char* attribute, const std::string& what) {
  const std::string code = Attr(element, attribute);
  const std::string stored = StoredForm(table, field, code);
  // Attr has already trimmed the code, so any difference from the stored form means it was cut.
  const bool cut = stored != code;
  if (!cut && !LosesCharacters(element, attribute)) return;
  ++run.counters.codesChanged;
  run.report.Add(
      RunReport::Kind::Changed,
      "código de ITACA guardado cambiado: ITACA no lo reconocerá cuando vuelva el horario"_cp1252,
      what + ": " + attribute + " '" + code + "' guardado en " + TableName(table) + "." + field +
          " como '" + stored + "'" +
          (cut ? " (no cabe en " + IntToStr(FieldWidth(table, field)) + " caracteres)"
               : " (caracteres que Windows-1252 no tiene)"));
}

void NoteStoredText(ImportRun& run, WorkTable table, const char* field, const std::string& text,
                    const XmlElement& element, std::initializer_list<const char*> attributes) {
  const std::string stored = StoredForm(table, field, text);
  // Trailing blanks vanish in the stored form anyway, so only a shorter trimmed text counts as
  // cut.
  const bool cut = stored != RTrim(text);
  bool lost = false;
  for (const char* attribute : attributes) lost = lost || LosesCharacters(element, attribute);
  if (!cut && !lost) return;
  ++run.counters.textsShortened;
  // Named by its ITACA key, since a long name cut is often the same as others.
  std::string key;
  // "codigo" is tried before "documento"; the first one present names the element.
  for (const char* keyAttribute : {"codigo", "documento"})
    if (element.TryAttribute(keyAttribute, key)) break;
  key = AllTrim(key);
  run.report.Add(RunReport::Kind::Changed,
                 "nombre o texto guardado con caracteres de menos o cambiados por '?'",
                 element.Name() + (key.empty() ? "" : " " + key) + ": " + TableName(table) + "." +
                     field + " " +
                     (cut ? "'" + RTrim(text) + "' guardado como '" + stored + "' (no cabe en " +
                                IntToStr(FieldWidth(table, field)) + " caracteres)"
                          : "guardado como '" + stored +
                                "' (caracteres que Windows-1252 no tiene, cambiados por '?')"));
}

}  // namespace tz
