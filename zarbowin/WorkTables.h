// WorkTables: the layouts of ZarboWin's work tables, one definition each.
//
// Every table's name and field names are spelt once, as the constants of its
// namespace below; the layouts are made of them and every step reads and
// writes through them, so that a misspelt field does not compile and the
// import and the export call a field by the same name. Every creating step
// builds its table from these layouts; field order and widths are what
// ZarboWin reads. SOLUC is ZarboWin's own: only the fields the program reads
// are named, to check them by name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/DbfTable.h"

namespace tz {

enum class WorkTable { AsigNomT, ProfT, AulaT, CursosT, GruposT, AsigT, DiasHorasT, Soluc };

// ASIGNOMT: the subjects and the non-teaching tasks.
namespace asignomt {
inline constexpr char kTable[] = "ASIGNOMT";
inline constexpr char kCod[] = "COD";
inline constexpr char kCodLargo[] = "CODLARGO";
inline constexpr char kNombre[] = "NOMBRE";
inline constexpr char kMateria[] = "MATERIA";
inline constexpr char kCodTarea[] = "CODTAREA";
inline constexpr char kEsTarea[] = "ESTAREA";
inline constexpr char kDeNivel[] = "DENIVEL";
inline constexpr char kDeCurso[] = "DECURSO";
inline constexpr char kAbrevItaca[] = "ABREV_ITACA";
}  // namespace asignomt

// PROFT: the teachers.
namespace proft {
inline constexpr char kTable[] = "PROFT";
inline constexpr char kAbrev[] = "ABREV";
inline constexpr char kNombre[] = "NOMBRE";
inline constexpr char kDepart[] = "DEPART";
inline constexpr char kDni[] = "DNI";
inline constexpr char kXEmpleado[] = "X_EMPLEADO";
inline constexpr char kFTomaPos[] = "F_TOMAPOS";
inline constexpr char kEnsenanza[] = "ENSENANZA";
}  // namespace proft

// AULAT: the rooms.
namespace aulat {
inline constexpr char kTable[] = "AULAT";
inline constexpr char kAbrev[] = "ABREV";
inline constexpr char kNombre[] = "NOMBRE";
inline constexpr char kEdificio[] = "EDIFICIO";
inline constexpr char kMaxAlum[] = "MAXALUM";
inline constexpr char kDepCentro[] = "DEPCENTRO";
inline constexpr char kAbrevItaca[] = "ABREV_ITACA";
}  // namespace aulat

// CURSOST: the courses.
namespace cursost {
inline constexpr char kTable[] = "CURSOST";
inline constexpr char kAbrev[] = "ABREV";
inline constexpr char kTurno[] = "TURNO";
inline constexpr char kNivel[] = "NIVEL";
inline constexpr char kCurso[] = "CURSO";
inline constexpr char kClave[] = "CLAVE";
inline constexpr char kEstud[] = "ESTUD";
}  // namespace cursost

// GRUPOST: the groups.
namespace grupost {
inline constexpr char kTable[] = "GRUPOST";
inline constexpr char kAbrev[] = "ABREV";
inline constexpr char kTurno[] = "TURNO";
inline constexpr char kNivel[] = "NIVEL";
inline constexpr char kCurso[] = "CURSO";
inline constexpr char kGrupo[] = "GRUPO";
inline constexpr char kClave[] = "CLAVE";
inline constexpr char kClaveCurso[] = "CLAVECURSO";
inline constexpr char kDescrip[] = "DESCRIP";
inline constexpr char kEnsenanza[] = "ENSENANZA";
inline constexpr char kTutor[] = "TUTOR";
}  // namespace grupost

// ASIGT: the classes and tasks to place.
namespace asigt {
inline constexpr char kTable[] = "ASIGT";
inline constexpr char kCAsig[] = "CASIG";
inline constexpr char kCProf[] = "CPROF";
inline constexpr char kCGrup[] = "CGRUP";
inline constexpr char kCAula[] = "CAULA";
inline constexpr char kTurno[] = "TURNO";
inline constexpr char kNivel[] = "NIVEL";
inline constexpr char kCurso[] = "CURSO";
inline constexpr char kGrupo[] = "GRUPO";
inline constexpr char kHoras[] = "HORAS";
inline constexpr char kSesiones[] = "SESIONES";
inline constexpr char kNConex[] = "NCONEX";
inline constexpr char kClave[] = "CLAVE";
inline constexpr char kClaveCurso[] = "CLAVECURSO";
inline constexpr char kCTarea[] = "CTAREA";
inline constexpr char kAsigItaca[] = "ASIG_ITACA";
}  // namespace asigt

// DIASHORAST: the time slots.
namespace diashorast {
inline constexpr char kTable[] = "DIASHORAST";
inline constexpr char kDiHo[] = "DIHO";
inline constexpr char kCodDiHo[] = "CODDIHO";
inline constexpr char kDia[] = "DIA";
inline constexpr char kTextoDia[] = "TEXTODIA";
inline constexpr char kHora[] = "HORA";
inline constexpr char kTextoHor[] = "TEXTOHOR";
inline constexpr char kHoraDesde[] = "HORADESDE";
inline constexpr char kHoraHasta[] = "HORAHASTA";
inline constexpr char kMinutos[] = "MINUTOS";
inline constexpr char kSesionOrden[] = "SESION_ORDEN";
inline constexpr char kPlantilla[] = "PLANTILLA";
}  // namespace diashorast

// SOLUC: ZarboWin's solution: only the fields the export reads.
namespace soluc {
inline constexpr char kTable[] = "SOLUC";
inline constexpr char kAsig[] = "ASIG";
inline constexpr char kTarea[] = "TAREA";
inline constexpr char kDia[] = "DIA";
inline constexpr char kHora[] = "HORA";
inline constexpr char kCodGrupo[] = "CODGRUPO";
inline constexpr char kProf[] = "PROF";
inline constexpr char kAula[] = "AULA";
}  // namespace soluc

struct TableLayout {
  WorkTable table;
  std::string name;              // "ASIGNOMT"; the file is name + ".DBF"
  std::vector<FieldDef> fields;  // empty for SOLUC (not created by us)
};

const TableLayout& LayoutOf(WorkTable table);
const std::string& TableName(WorkTable table);
std::string TableFileName(WorkTable table);  // "ASIGNOMT.DBF"

// The seven tables that the ITACA to ZarboWin job rebuilds, in creation order.
const std::vector<WorkTable>& RebuiltTables();

// Fields of SOLUC that the ZarboWin to ITACA job reads by name.
const std::vector<std::string>& SolucFieldsRead();

// The field list of a Locate on several fields: "CLAVE;CLAVECURSO".
std::string FieldList(std::initializer_list<std::string_view> fields);

}  // namespace tz
