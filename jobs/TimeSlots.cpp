#include "jobs/TimeSlots.h"

#include <array>
#include <string>

#include "data/TextHelpers.h"

namespace tz {
namespace {

const std::array<const char*, 7> kValencianDays = {"Dilluns",   "Dimarts",  "Dimecres", "Dijous",
                                                   "Divendres", "Dissabte", "Diumenge"};
const std::array<const char*, 7> kCastilianDays = {"Lunes",   "Martes", "Miércoles", "Jueves",
                                                   "Viernes", "Sábado", "Domingo"};

struct SessionTimes {
  std::string start;
  std::string end;
  long long minutes = 0;
  long long order = 0;
};

long long MinutesOfDay(const std::string& line, int position) {
  return StrToInt(SubText(line, position, 2)) * 60 + StrToInt(SubText(line, position + 3, 2));
}

// Read by character position, as the template dialog lays lines out
// (' 1 de 08:00 a 08:55'); parsed before any row is appended, so a bad line
// leaves no half-written row.
SessionTimes ReadSessionLine(const std::string& line) {
  SessionTimes times;
  times.start = SubText(line, 7, 5);
  times.end = SubText(line, 15, 5);
  const long long startMinutes = MinutesOfDay(line, 7);
  const long long endMinutes = MinutesOfDay(line, 15);
  times.minutes = endMinutes - startMinutes;  // negative across midnight, kept as ZarboWin reads it
  times.order = StrToInt(SubText(line, 1, 2));
  return times;
}

}  // namespace

void BuildTimeSlots(const MainState& state, TableStore& tables) {
  tables.Create(WorkTable::DiasHorasT);
  DbfTable table = tables.Open(WorkTable::DiasHorasT, OpenMode::Shared);
  const auto& dayNames = state.TextLanguage == kCastilian ? kCastilianDays : kValencianDays;

  long long slot = 0;
  for (const std::string& line : state.SessionLines) {
    ++slot;
    const SessionTimes times = ReadSessionLine(line);
    for (int day = 1; day <= 7; ++day) {
      table.Append();
      table.SetText("DIHO", IntToStr(day) + IntToStr(slot));
      table.SetText("DIA", IntToStr(day));
      table.SetText("TEXTODIA", dayNames[day - 1]);
      table.SetText("HORA", IntToStr(slot));
      table.SetText("TEXTOHOR", IntToStr(times.order));
      table.SetText("HORADESDE", times.start);
      table.SetText("HORAHASTA", times.end);
      table.SetText("MINUTOS", IntToStr(times.minutes));
      table.SetInt("SESION_ORDEN", times.order);
      table.SetText("PLANTILLA", state.SelectedTemplate);
      table.Post();
    }
  }
  table.Close();
}

}  // namespace tz
