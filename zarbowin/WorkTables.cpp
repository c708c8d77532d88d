#include "zarbowin/WorkTables.h"

#include <array>
#include <stdexcept>

namespace tz {
namespace {

FieldDef C(const char* name, int width) { return {name, FieldType::Character, width}; }
FieldDef I(const char* name) { return {name, FieldType::Integer, 0}; }
FieldDef F(const char* name) { return {name, FieldType::Float, 0}; }
FieldDef L(const char* name) { return {name, FieldType::Logical, 0}; }

const std::array<TableLayout, 8>& Layouts() {
  static const std::array<TableLayout, 8> layouts = {{
      {WorkTable::AsigNomT,
       "ASIGNOMT",
       {C("COD", 10), C("CODLARGO", 10), C("NOMBRE", 80), C("MATERIA", 8), C("CODTAREA", 12),
        L("ESTAREA"), C("DENIVEL", 5), C("DECURSO", 3), C("ABREV_ITACA", 10)}},
      {WorkTable::ProfT,
       "PROFT",
       {C("ABREV", 10), C("NOMBRE", 80), C("DEPART", 40), C("DNI", 14), C("X_EMPLEADO", 10),
        C("F_TOMAPOS", 10), C("ENSENANZA", 5)}},
      {WorkTable::AulaT,
       "AULAT",
       {C("ABREV", 10), C("NOMBRE", 80), C("EDIFICIO", 1), I("MAXALUM"), C("DEPCENTRO", 10),
        C("ABREV_ITACA", 10)}},
      {WorkTable::CursosT,
       "CURSOST",
       {C("ABREV", 3), C("TURNO", 1), C("NIVEL", 5), C("CURSO", 3), C("CLAVE", 10),
        C("ESTUD", 40)}},
      {WorkTable::GruposT,
       "GRUPOST",
       {C("ABREV", 10), C("TURNO", 1), C("NIVEL", 5), C("CURSO", 3), C("GRUPO", 2), C("CLAVE", 10),
        C("CLAVECURSO", 10), C("DESCRIP", 80), C("ENSENANZA", 10), C("TUTOR", 10)}},
      {WorkTable::AsigT,
       "ASIGT",
       {C("CASIG", 10), C("CPROF", 10), C("CGRUP", 10), C("CAULA", 10), C("TURNO", 1),
        C("NIVEL", 5), C("CURSO", 3), C("GRUPO", 2), F("HORAS"), C("SESIONES", 20), C("NCONEX", 4),
        C("CLAVE", 10), C("CLAVECURSO", 10), C("CTAREA", 10), C("ASIG_ITACA", 10)}},
      {WorkTable::DiasHorasT,
       "DIASHORAST",
       {C("DIHO", 10), C("CODDIHO", 10), C("DIA", 20), C("TEXTODIA", 20), C("HORA", 8),
        C("TEXTOHOR", 15), C("HORADESDE", 8), C("HORAHASTA", 8), C("MINUTOS", 8), I("SESION_ORDEN"),
        C("PLANTILLA", 20)}},
      {WorkTable::Soluc, "SOLUC", {}},
  }};
  return layouts;
}

}  // namespace

const TableLayout& LayoutOf(WorkTable table) {
  for (const TableLayout& layout : Layouts())
    if (layout.table == table) return layout;
  throw std::logic_error("unknown work table");
}

const std::string& TableName(WorkTable table) { return LayoutOf(table).name; }

const std::vector<WorkTable>& RebuiltTables() {
  static const std::vector<WorkTable> tables = {
      WorkTable::CursosT, WorkTable::GruposT, WorkTable::AsigNomT,  WorkTable::ProfT,
      WorkTable::AulaT,   WorkTable::AsigT,   WorkTable::DiasHorasT};
  return tables;
}

const std::vector<std::string>& SolucFieldsRead() {
  static const std::vector<std::string> fields = {"ASIG",     "TAREA", "DIA", "HORA",
                                                  "CODGRUPO", "PROF",  "AULA"};
  return fields;
}

}  // namespace tz
