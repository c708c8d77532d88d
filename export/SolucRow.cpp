#include "export/ExportRun.h"

namespace tz {

SolucRow ReadSolucRow(const DbfTable& soluc) {
  SolucRow row;
  row.subject = soluc.GetText("ASIG");
  row.task = soluc.GetText("TAREA");
  row.day = soluc.GetInt("DIA");
  row.placed = row.day != 0 && soluc.GetFloat("HORA") != 0.0;
  row.slot = soluc.GetText("HORA");
  row.group = soluc.GetText("CODGRUPO");
  row.teacher = soluc.GetText("PROF");
  row.room = soluc.GetText("AULA");
  return row;
}

std::optional<TimeSlot> FindTimeSlot(DbfTable& tramos, const std::string& slot) {
  if (!tramos.Locate("HORA", {slot})) return std::nullopt;
  return TimeSlot{tramos.GetText("SESION_ORDEN"), tramos.GetText("HORADESDE"),
                  tramos.GetText("HORAHASTA")};
}

}  // namespace tz
