/*
 * Reads the current SOLUC row into a SolucRow, adds the row number to any read error, names a row
 * for the report, and finds a HORA in DIASHORAST.
 */
#include "export/ExportRun.h"

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

SolucRow ReadFields(const DbfTable& soluc) {
  SolucRow row;
  row.subject = soluc.GetText(soluc::kAsig);
  row.task = soluc.GetText(soluc::kTarea);
  row.day = soluc.GetInt(soluc::kDia);
  // HORA is read as a number for this test and as text for the slot key; a blank HORA reads as 0,
  // so such a row is not placed.
  row.placed = row.day != 0 && soluc.GetFloat(soluc::kHora) != 0.0;
  row.slot = soluc.GetText(soluc::kHora);
  row.group = soluc.GetText(soluc::kCodGrupo);
  row.teacher = soluc.GetText(soluc::kProf);
  row.room = soluc.GetText(soluc::kAula);
  row.number = soluc.RecNo();
  return row;
}

}  // namespace

SolucRow ReadSolucRow(const DbfTable& soluc) {
  try {
    return ReadFields(soluc);
  } catch (const Error& e) {
    // The engine names the table and the field; the row is ours to add.
    std::string message = e.what();
    // The period is dropped so the row goes inside the sentence: "X." becomes "X (fila 12).".
    if (!message.empty() && message.back() == '.') message.pop_back();
    throw Error(message + " (fila " + IntToStr(soluc.RecNo()) + ").");
  }
}

std::string SolucRowItem(const SolucRow& row) {
  std::string item = "fila " + IntToStr(row.number) + " de SOLUC (";
  if (row.IsOccupation())
    item += "ocupación "_cp1252 + row.subject;
  else
    item += "grupo " + row.group + ", asignatura " + row.subject;
  item += ", profesor " + row.teacher;
  // Occupation rows leave out the group and the room.
  if (!row.IsOccupation()) item += ", aula " + row.room;
  return item + ", día "_cp1252 + IntToStr(row.day) + ", hora " + row.slot + ")";
}

std::optional<TimeSlot> FindTimeSlot(DbfTable& tramos, const std::string& slot) {
  // When Locate finds no row, the caller leaves the row out as an unknown slot.
  if (!tramos.Locate(diashorast::kHora, {slot})) return std::nullopt;
  return TimeSlot{tramos.GetText(diashorast::kSesionOrden), tramos.GetText(diashorast::kHoraDesde),
                  tramos.GetText(diashorast::kHoraHasta)};
}

}  // namespace tz
