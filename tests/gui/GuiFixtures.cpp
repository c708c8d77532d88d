/*
 * Builds the inputs the window tests give the program and reads back what it writes. It holds an
 * inline school XML document, a SOLUC table written byte by byte in dBase III layout without the
 * table library, and a one-row DIASHORAST table made through tz::DbfTable. Two readers walk a
 * table from its first row to its end. Both writers replace their target file.
 */
#include "GuiFixtures.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "zarbowin/WorkTables.h"

namespace guitest {

// Besides the session order noted in the header, the centre code carries spaces around it and
// every padre and tutor_sec is empty. P1's three Monday sessions are all taken: session 1 by group
// 1A's class, and sessions 2 and 3 by the two occupations.
std::string SchoolXml() {
  return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
         "<centro codigo=\" 46000001 \" denominacion=\"IES Prueba\" curso=\"2024\" version=\"1.0\">"
         "<ensenanzas>"
         "<ensenanza ensenanza=\"3\" abreviatura=\"ESO\"/>"
         "<ensenanza ensenanza=\"5\" abreviatura=\"BAT\"/>"
         "</ensenanzas>"
         "<cursos>"
         "<curso codigo=\"C1\" abreviatura=\"1ESO\" padre=\"\" ensenanza=\"3\"/>"
         "<curso codigo=\"C2\" abreviatura=\"2ESO\" padre=\"\" ensenanza=\"3\"/>"
         "</cursos>"
         "<cursos_grupo>"
         "<curso_grupo grupo=\"1A\" curso=\"C1\"/>"
         "<curso_grupo grupo=\"2A\" curso=\"C2\"/>"
         "</cursos_grupo>"
         "<grupos>"
         "<grupo codigo=\"1A\" nombre=\"1r A\" turno=\"M\" ensenanza=\"3\" tutor_ppal=\"111A\" "
         "tutor_sec=\"\"/>"
         "<grupo codigo=\"2A\" nombre=\"2n A\" turno=\"M\" ensenanza=\"3\" tutor_ppal=\"222B\" "
         "tutor_sec=\"\"/>"
         "</grupos>"
         "<contenidos>"
         "<contenido codigo=\"MAT1\" curso=\"C1\" nombre_val=\"Matemàtiques\" "
         "nombre_cas=\"Matemáticas\"/>"
         "<contenido codigo=\"MAT2\" curso=\"C2\" nombre_val=\"Matemàtiques II\" "
         "nombre_cas=\"Matemáticas II\"/>"
         "</contenidos>"
         "<ocupaciones>"
         "<ocupacion codigo=\"G1\" nombre_val=\"Guàrdia\" nombre_cas=\"Guardia\"/>"
         "<ocupacion codigo=\"R1\" nombre_val=\"Reunió\" nombre_cas=\"Reunión\"/>"
         "</ocupaciones>"
         "<docentes>"
         "<docente apellido1=\"García\" apellido2=\"López\" nombre=\"Ana\" "
         "fecha_ingreso=\"01/09/2020\" documento=\"111A\" ensenanza=\"3\"/>"
         "<docente apellido1=\"Pérez\" apellido2=\"Soler\" nombre=\"Joan\" "
         "fecha_ingreso=\"01/09/2021\" documento=\"222B\" ensenanza=\"3\"/>"
         "</docentes>"
         "<aulas>"
         "<aula codigo=\"A01\" nombre=\"Aula 1\"/>"
         "<aula codigo=\"A02\" nombre=\"Aula 2\"/>"
         "</aulas>"
         "<plantillas_horario>"
         "<plantilla_horario codigo=\"P1\" descripcion_val=\"Matí\" descripcion_cas=\"Mañana\" "
         "turno=\"M\"/>"
         "<plantilla_horario codigo=\"P2\" descripcion_val=\"Vesprada\" descripcion_cas=\"Tarde\" "
         "turno=\"T\"/>"
         "</plantillas_horario>"
         "<sesiones_horario>"
         "<sesion_horario plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"3\" "
         "hora_desde=\"09:50\" hora_hasta=\"10:45\"/>"
         "<sesion_horario plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"1\" "
         "hora_desde=\"08:00\" hora_hasta=\"08:55\"/>"
         "<sesion_horario plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"2\" "
         "hora_desde=\"08:55\" hora_hasta=\"09:50\"/>"
         "<sesion_horario plantilla=\"P1\" dia_semana=\"M\" sesion_orden=\"1\" "
         "hora_desde=\"08:00\" hora_hasta=\"08:55\"/>"
         "<sesion_horario plantilla=\"P2\" dia_semana=\"L\" sesion_orden=\"1\" "
         "hora_desde=\"15:00\" hora_hasta=\"15:55\"/>"
         "</sesiones_horario>"
         "<horarios_grupo>"
         "<horario_grupo plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"1\" grupo=\"1A\" "
         "curso=\"C1\" contenido=\"MAT1\" docente=\"111A\" aula=\"A01\"/>"
         "<horario_grupo plantilla=\"P1\" dia_semana=\"M\" sesion_orden=\"1\" grupo=\"2A\" "
         "curso=\"C2\" contenido=\"MAT2\" docente=\"222B\" aula=\"A02\"/>"
         "</horarios_grupo>"
         "<horarios_ocupaciones>"
         "<horario_ocupacion plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"2\" ocupacion=\"G1\" "
         "docente=\"111A\"/>"
         "<horario_ocupacion plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"3\" ocupacion=\"R1\" "
         "docente=\"222B\"/>"
         "</horarios_ocupaciones>"
         "</centro>"_cp1252;
}

namespace {

// One column of the dBase header: a name (at most 10 bytes are written), a one-letter type ('C'
// text, 'N' number) and its width in bytes.
struct Field {
  const char* name;
  char type;
  int width;
};

// Appends the low `bytes` bytes of value, least significant first: PutLe(out, 257, 2) appends 0x01
// then 0x01.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Cuts text to width, then pads with spaces on the left when right is set (numbers) or on the
// right (text): Padded("7", 2, true) is " 7" and Padded("123", 2, true) is "12".
std::string Padded(const std::string& text, int width, bool right) {
  std::string value = text.substr(0, static_cast<size_t>(width));
  const std::string pad(static_cast<size_t>(width) - value.size(), ' ');
  return right ? pad + value : value + pad;
}

}  // namespace

void WriteSoluc(const std::filesystem::path& file, const std::vector<SolucRow>& rows) {
  const Field fields[] = {{"ASIG", 'C', 10}, {"TAREA", 'C', 10},    {"DIA", 'N', 2},
                          {"HORA", 'N', 2},  {"CODGRUPO", 'C', 10}, {"PROF", 'C', 10},
                          {"AULA", 'C', 10}};
  // With these seven columns a record is 1 + 10+10+2+2+10+10+10 = 55 bytes, the leading byte being
  // the deletion flag.
  const int fieldCount = static_cast<int>(std::size(fields));
  int recordLength = 1;
  for (const Field& f : fields) recordLength += f.width;

  std::string out;
  // dBase III main header: the version byte and three last-update bytes, then the row count,
  // header length and record length, all little-endian.
  out += '\x03';
  out += static_cast<char>(124);
  out += '\x01';
  out += '\x01';
  PutLe(out, static_cast<std::uint32_t>(rows.size()), 4);
  // The header holds the 32-byte main header, one 32-byte descriptor per column and the closing
  // 0x0D: 32 + 32*7 + 1 = 257.
  PutLe(out, static_cast<std::uint32_t>(32 + 32 * fieldCount + 1), 2);
  PutLe(out, static_cast<std::uint32_t>(recordLength), 2);
  out += std::string(20, '\0');
  for (const Field& f : fields) {
    // Zero-filled, so byte 10 stays a terminator even for a 10-byte name; byte 11 holds the type
    // and byte 16 the width.
    char descriptor[32] = {};
    std::strncpy(descriptor, f.name, 10);
    descriptor[11] = f.type;
    descriptor[16] = static_cast<char>(f.width);
    out.append(descriptor, 32);
  }
  out += '\x0D';
  for (const SolucRow& r : rows) {
    // A space as first byte marks the record as not deleted; fields follow in descriptor order
    // with no separators.
    out += ' ';
    out += Padded(r.asig, 10, false) + Padded(r.tarea, 10, false);
    out += Padded(std::to_string(r.dia), 2, true) + Padded(std::to_string(r.hora), 2, true);
    out += Padded(r.grupo, 10, false) + Padded(r.prof, 10, false) + Padded(r.aula, 10, false);
  }
  // 0x1A closes the file; std::ofstream truncates any existing file first.
  out += '\x1A';
  std::ofstream(file, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

void WriteDiasHoras(const std::filesystem::path& workDir, const std::string& templateCode) {
  const tz::TableLayout& layout = tz::LayoutOf(tz::WorkTable::DiasHorasT);
  const std::filesystem::path file = workDir / (layout.name + ".DBF");
  std::filesystem::remove(file);
  tz::DbfTable::Create(file, layout.fields);
  tz::DbfTable table;
  // DIHO and HORA are fixed and only PLANTILLA varies; values are set between Append and Post.
  table.Open(file, tz::OpenMode::Exclusive);
  table.Append();
  table.SetText("DIHO", "11");
  table.SetText("HORA", "1");
  table.SetText("PLANTILLA", templateCode);
  table.Post();
  table.Close();
}

// Rows come in table order from First until Eof, and an empty table gives an empty vector. Fields
// are joined with no leading or trailing bar, so the values "a" and "" give "a|".
std::vector<std::string> TableRows(const std::filesystem::path& dbf) {
  std::vector<std::string> rows;
  tz::DbfTable table;
  table.Open(dbf, tz::OpenMode::Shared);
  const std::vector<std::string> names = table.FieldNames();
  for (table.First(); !table.Eof(); table.Next()) {
    std::string row;
    for (size_t i = 0; i < names.size(); ++i) row += (i ? "|" : "") + table.GetText(names[i]);
    rows.push_back(row);
  }
  return rows;
}

// Linear scan that stops at the first match. An empty result means either no matching row or a
// match whose field is empty, and callers cannot tell these apart.
std::string Lookup(const std::filesystem::path& dbf, const std::string& keyField,
                   const std::string& key, const std::string& field) {
  tz::DbfTable table;
  table.Open(dbf, tz::OpenMode::Shared);
  for (table.First(); !table.Eof(); table.Next())
    if (table.GetText(keyField) == key) return table.GetText(field);
  return {};
}

}  // namespace guitest
