/*
 * Renders a School as ITACA XML text in one pass, building everything in Windows-1252 and
 * converting only at the end. RenderItaca writes the declaration and a comment with Raw, then
 * opens the root with an unclosed Element. Each section then gets its wrapper tags through Raw and
 * one self-closing Element per record, and Raw closes the root. Writer keeps the text in out_ and
 * escapes every attribute value. Take moves the text out, so it belongs after the last write.
 */
#include "tools/lib/ItacaWriter.h"

#include <initializer_list>
#include <utility>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/TextHelpers.h"

namespace tz::tools {
namespace {

using Attributes = std::initializer_list<std::pair<const char*, const std::string*>>;

class Writer {
 public:
  explicit Writer(XmlEncoding encoding) : latin1_(encoding == XmlEncoding::Latin1) {}

  void Raw(const std::string& text) { out_ += text; }

  // Values are passed by pointer, so each string must live until Element returns; that is why
  // computed values such as `order` are named locals. With close=false the tag ends in ">" and
  // stays open for later Raw text, as the root does.
  void Element(const char* indent, const char* name, Attributes attributes, bool close = true) {
    out_ += indent;
    out_ += '<';
    out_ += name;
    for (const auto& [attribute, value] : attributes) {
      out_ += ' ';
      out_ += attribute;
      out_ += "=\"";
      Escaped(*value);
      out_ += '"';
    }
    out_ += close ? "/>\n" : ">\n";
  }

  std::string Take() { return std::move(out_); }

 private:
  // Besides &, <, > and the double quote, tab, newline and carriage return become references,
  // because an XML reader turns them into blanks inside attribute values. The apostrophe passes
  // unchanged, which the double quotes used here allow.
  void Escaped(const std::string& value) {
    for (char c : value) {
      const auto byte = static_cast<unsigned char>(c);
      switch (c) {
        case '&':
          out_ += "&amp;";
          break;
        case '<':
          out_ += "&lt;";
          break;
        case '>':
          out_ += "&gt;";
          break;
        case '"':
          out_ += "&quot;";
          break;
        case '\t':
          out_ += "&#9;";
          break;
        case '\n':
          out_ += "&#10;";
          break;
        case '\r':
          out_ += "&#13;";
          break;
        default:
          // Windows-1252 puts most of its extra characters in 0x80–0x9F, where ISO-8859-1 has only
          // control codes. Such bytes are therefore written as the decimal Unicode code point:
          // byte 0x80, the euro sign, becomes &#8364;. Bytes from 0xA0 up mean the same in both
          // encodings and go out as they are.
          if (latin1_ && byte >= 0x80 && byte <= 0x9F)
            out_ += "&#" + IntToStr(static_cast<long long>(Cp1252ToUnicode(byte))) + ";";
          else
            out_ += c;
      }
    }
  }

  // Set once at construction. In UTF-8 mode no byte gets a reference for encoding reasons, since
  // the final conversion handles every character.
  bool latin1_;
  std::string out_;
};

const char* const kItem = "    ";

}  // namespace

std::string RenderItaca(const School& s, XmlEncoding encoding) {
  Writer w(encoding);
  w.Raw(encoding == XmlEncoding::Latin1 ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                        : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  // The `_cp1252` suffix keeps this text in the same encoding as the School strings, so the single
  // conversion at the end treats all the output alike.
  w.Raw("<!-- Exportació d'ITACA: dades del centre "_cp1252 + s.code +
        " per a l'horari (centre i persones inventats) -->\n");
  w.Element(
      "", "centro",
      {{"codigo", &s.code}, {"denominacion", &s.name}, {"curso", &s.year}, {"version", &s.version}},
      false);

  w.Raw("  <ensenanzas>\n");
  for (const Teaching& t : s.teachings)
    w.Element(kItem, "ensenanza",
              {{"ensenanza", &t.code},
               {"abreviatura", &t.abbreviation},
               {"nombre_val", &t.nameVal},
               {"nombre_cas", &t.nameCas}});
  w.Raw("  </ensenanzas>\n  <cursos>\n");
  for (const Course& c : s.courses)
    w.Element(kItem, "curso",
              {{"codigo", &c.code},
               {"abreviatura", &c.abbreviation},
               {"nombre_val", &c.nameVal},
               {"nombre_cas", &c.nameCas},
               {"ensenanza", &c.teaching},
               {"padre", &c.parent}});
  w.Raw("  </cursos>\n  <grupos>\n");
  for (const Group& g : s.groups)
    w.Element(kItem, "grupo",
              {{"codigo", &g.code},
               {"nombre", &g.name},
               {"ensenanza", &g.teaching},
               {"turno", &g.shift},
               {"tutor_ppal", &g.tutorMain},
               {"tutor_sec", &g.tutorSecond}});
  w.Raw("  </grupos>\n  <cursos_grupo>\n");
  // Each group's course link goes into a section of its own, one element per group, taken from the
  // same groups list.
  for (const Group& g : s.groups)
    w.Element(kItem, "curso_grupo", {{"curso", &g.course}, {"grupo", &g.code}});
  w.Raw("  </cursos_grupo>\n  <docentes>\n");
  for (const Teacher& t : s.teachers)
    w.Element(kItem, "docente",
              {{"documento", &t.document},
               {"nombre", &t.name},
               {"apellido1", &t.surname1},
               {"apellido2", &t.surname2},
               {"fecha_ingreso", &t.joined},
               {"ensenanza", &t.teaching}});
  w.Raw("  </docentes>\n  <aulas>\n");
  for (const Room& r : s.rooms)
    w.Element(kItem, "aula", {{"codigo", &r.code}, {"nombre", &r.name}});
  w.Raw("  </aulas>\n  <contenidos>\n");
  for (const Content& c : s.contents)
    w.Element(kItem, "contenido",
              {{"codigo", &c.code},
               {"curso", &c.course},
               {"nombre_val", &c.nameVal},
               {"nombre_cas", &c.nameCas}});
  w.Raw("  </contenidos>\n  <ocupaciones>\n");
  for (const Occupation& o : s.occupations)
    w.Element(kItem, "ocupacion",
              {{"codigo", &o.code}, {"nombre_val", &o.nameVal}, {"nombre_cas", &o.nameCas}});
  w.Raw("  </ocupaciones>\n  <plantillas_horario>\n");
  for (const TimetableTemplate& t : s.templates)
    w.Element(kItem, "plantilla_horario",
              {{"codigo", &t.code},
               {"descripcion_val", &t.descriptionVal},
               {"descripcion_cas", &t.descriptionCas},
               {"turno", &t.shift}});
  w.Raw("  </plantillas_horario>\n  <sesiones_horario>\n");
  // One element per template, weekday and slot: a template with 6 slots gives 6 times as many
  // elements as WeekdayLetters has entries. `order` is rebuilt each time, so its pointer stays
  // valid during Element.
  for (const TimetableTemplate& t : s.templates)
    for (const std::string& day : WeekdayLetters())
      for (const Slot& slot : t.slots) {
        const std::string order = IntToStr(slot.order);
        w.Element(kItem, "sesion_horario",
                  {{"plantilla", &t.code},
                   {"dia_semana", &day},
                   {"sesion_orden", &order},
                   {"hora_desde", &slot.from},
                   {"hora_hasta", &slot.to}});
      }
  w.Raw("  </sesiones_horario>\n  <horarios_grupo>\n");
  // idioma is written empty on every group session, as idioma="".
  const std::string none;
  for (const GroupSession& g : s.groupSessions) {
    const std::string order = IntToStr(g.slot.order);
    w.Element(kItem, "horario_grupo",
              {{"plantilla", &g.templateCode},
               {"dia_semana", &g.day},
               {"sesion_orden", &order},
               {"hora_desde", &g.slot.from},
               {"hora_hasta", &g.slot.to},
               {"grupo", &g.group},
               {"ensenanza", &g.teaching},
               {"curso", &g.course},
               {"contenido", &g.content},
               {"docente", &g.teacher},
               {"aula", &g.room},
               {"idioma", &none}});
  }
  w.Raw("  </horarios_grupo>\n  <horarios_ocupaciones>\n");
  for (const OccupationSession& o : s.occupationSessions) {
    const std::string order = IntToStr(o.slot.order);
    w.Element(kItem, "horario_ocupacion",
              {{"plantilla", &o.templateCode},
               {"dia_semana", &o.day},
               {"sesion_orden", &order},
               {"hora_desde", &o.slot.from},
               {"hora_hasta", &o.slot.to},
               {"docente", &o.teacher},
               {"ensenanza", &o.teaching},
               {"ocupacion", &o.occupation}});
  }
  w.Raw("  </horarios_ocupaciones>\n</centro>\n");

  std::string text = w.Take();
  // The declaration written first already names the chosen encoding. Only the UTF-8 case
  // re-encodes the text here.
  return encoding == XmlEncoding::Utf8 ? Cp1252ToUtf8(text) : text;
}

}  // namespace tz::tools
