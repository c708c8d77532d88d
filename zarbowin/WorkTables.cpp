/*
 * Keeps the eight table layouts in one array built on first use and answers every lookup by
 * scanning it. TableName and TableFileName go through LayoutOf, so a WorkTable absent from the
 * array makes all three throw std::logic_error. RebuiltTables names seven tables and leaves out
 * Soluc, whose layout has no fields. FieldList joins field names for multi-field lookups.
 */
#include "zarbowin/WorkTables.h"

#include <array>
#include <stdexcept>

namespace tz {
namespace {

// C keeps the given width; I, F and L pass a width of 0 with their type.
FieldDef C(const char* name, int width) { return {name, FieldType::Character, width}; }
FieldDef I(const char* name) { return {name, FieldType::Integer, 0}; }
FieldDef F(const char* name) { return {name, FieldType::Float, 0}; }
FieldDef L(const char* name) { return {name, FieldType::Logical, 0}; }

// Each entry's field order is the column order of the table's file. The array's size must equal
// the entry count: missing initializers would be value-initialized with an empty name.
const std::array<TableLayout, 8>& Layouts() {
  static const std::array<TableLayout, 8> layouts = {{
      {WorkTable::AsigNomT,
       asignomt::kTable,
       {C(asignomt::kCod, 10), C(asignomt::kCodLargo, 10), C(asignomt::kNombre, 80),
        C(asignomt::kMateria, 8), C(asignomt::kCodTarea, 12), L(asignomt::kEsTarea),
        C(asignomt::kDeNivel, 5), C(asignomt::kDeCurso, 3), C(asignomt::kAbrevItaca, 10)}},
      {WorkTable::ProfT,
       proft::kTable,
       {C(proft::kAbrev, 10), C(proft::kNombre, 80), C(proft::kDepart, 40), C(proft::kDni, 14),
        C(proft::kXEmpleado, 10), C(proft::kFTomaPos, 10), C(proft::kEnsenanza, 5)}},
      {WorkTable::AulaT,
       aulat::kTable,
       {C(aulat::kAbrev, 10), C(aulat::kNombre, 80), C(aulat::kEdificio, 1), I(aulat::kMaxAlum),
        C(aulat::kDepCentro, 10), C(aulat::kAbrevItaca, 10)}},
      {WorkTable::CursosT,
       cursost::kTable,
       {C(cursost::kAbrev, 3), C(cursost::kTurno, 1), C(cursost::kNivel, 5), C(cursost::kCurso, 3),
        C(cursost::kClave, 10), C(cursost::kEstud, 40)}},
      {WorkTable::GruposT,
       grupost::kTable,
       {C(grupost::kAbrev, 10), C(grupost::kTurno, 1), C(grupost::kNivel, 5), C(grupost::kCurso, 3),
        C(grupost::kGrupo, 2), C(grupost::kClave, 10), C(grupost::kClaveCurso, 10),
        C(grupost::kDescrip, 80), C(grupost::kEnsenanza, 10), C(grupost::kTutor, 10)}},
      {WorkTable::AsigT,
       asigt::kTable,
       {C(asigt::kCAsig, 10), C(asigt::kCProf, 10), C(asigt::kCGrup, 10), C(asigt::kCAula, 10),
        C(asigt::kTurno, 1), C(asigt::kNivel, 5), C(asigt::kCurso, 3), C(asigt::kGrupo, 2),
        F(asigt::kHoras), C(asigt::kSesiones, 20), C(asigt::kNConex, 4), C(asigt::kClave, 10),
        C(asigt::kClaveCurso, 10), C(asigt::kCTarea, 10), C(asigt::kAsigItaca, 10)}},
      {WorkTable::DiasHorasT,
       diashorast::kTable,
       {C(diashorast::kDiHo, 10), C(diashorast::kCodDiHo, 10), C(diashorast::kDia, 20),
        C(diashorast::kTextoDia, 20), C(diashorast::kHora, 8), C(diashorast::kTextoHor, 15),
        C(diashorast::kHoraDesde, 8), C(diashorast::kHoraHasta, 8), C(diashorast::kMinutos, 8),
        I(diashorast::kSesionOrden), C(diashorast::kPlantilla, 20)}},
      {WorkTable::Soluc, soluc::kTable, {}},
  }};
  return layouts;
}

}  // namespace

// A linear search over eight entries; if a table appeared twice, the first entry would win.
const TableLayout& LayoutOf(WorkTable table) {
  for (const TableLayout& layout : Layouts())
    if (layout.table == table) return layout;
  // Reached only for a value outside the array, such as an enumerator added later without a
  // layout.
  throw std::logic_error("unknown work table");
}

// The reference points into the static array, so it stays valid for the whole run.
const std::string& TableName(WorkTable table) { return LayoutOf(table).name; }

// The extension is always upper case: ASIGT gives "ASIGT.DBF", which matches a stored "asigt.dbf"
// only through a case-insensitive lookup like FindFileNoCase.
std::string TableFileName(WorkTable table) { return TableName(table) + ".DBF"; }

const std::vector<WorkTable>& RebuiltTables() {
  static const std::vector<WorkTable> tables = {
      WorkTable::CursosT, WorkTable::GruposT, WorkTable::AsigNomT,  WorkTable::ProfT,
      WorkTable::AulaT,   WorkTable::AsigT,   WorkTable::DiasHorasT};
  return tables;
}

// Names only, with no widths, since SOLUC's layout here is empty.
const std::vector<std::string>& SolucFieldsRead() {
  static const std::vector<std::string> fields = {soluc::kAsig, soluc::kTarea,    soluc::kDia,
                                                  soluc::kHora, soluc::kCodGrupo, soluc::kProf,
                                                  soluc::kAula};
  return fields;
}

// {"CLAVE", "CLAVECURSO"} gives "CLAVE;CLAVECURSO"; one field gives it alone, and an empty list
// gives "".
std::string FieldList(std::initializer_list<std::string_view> fields) {
  std::string list;
  for (std::string_view field : fields) {
    if (!list.empty()) list += ';';
    list += field;
  }
  return list;
}

}  // namespace tz
