#include "jobs/TimeSlots.h"

#include <array>
#include <string>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"

namespace tz {
namespace {

const std::array<const char*, 7> kValencianDays = {"Dilluns",   "Dimarts",  "Dimecres", "Dijous",
                                                   "Divendres", "Dissabte", "Diumenge"};
const std::array<const char*, 7> kCastilianDays = {
    "Lunes", "Martes", "Miércoles"_cp1252, "Jueves", "Viernes", "Sábado"_cp1252, "Domingo"};

struct SessionTimes {
  std::string start;
  std::string end;
  long long minutes = 0;
  long long order = 0;
};

long long MinutesOfDay(const std::string& line, int position) {
  return StrToInt(SubText(line, position, 2)) * 60 + StrToInt(SubText(line, position + 3, 2));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsClockTime(const std::string& text) {
  return text.size() == 5 && IsDigit(text[0]) && IsDigit(text[1]) && text[2] == ':' &&
         IsDigit(text[3]) && IsDigit(text[4]);
}

// The parts of a line as the dialog joined them: order, " de ", start, " a ", end.
void SplitLine(const std::string& line, std::string& order, std::string& start, std::string& end) {
  const std::size_t de = line.find(" de ");
  const std::size_t a = de == std::string::npos ? std::string::npos : line.find(" a ", de + 4);
  if (a == std::string::npos) {
    order = AllTrim(line);
    return;
  }
  order = AllTrim(line.substr(0, de));
  start = line.substr(de + 4, a - de - 4);
  end = line.substr(a + 3);
}

// A line the slots cannot be read from is named as the user knows it: the
// template, the day (the dialog lists Monday's sessions), the order and the value.
void CheckSessionLine(const std::string& line, const std::string& templateCode) {
  std::string order, start, end;
  SplitLine(line, order, start, end);
  const std::string where = "Plantilla horaria '" + templateCode +
                            "', día L (lunes), sesión de orden '"_cp1252 + order + "': ";
  const bool orderFits = (order.size() == 1 || order.size() == 2) && IsDigit(order.back()) &&
                         (order.size() == 1 || IsDigit(order[0]));
  if (!orderFits)
    throw Error(where + "el orden (sesion_orden) debe ser un número de una o dos cifras."_cp1252);
  const auto checkTime = [&](const std::string& value, const char* what) {
    if (!IsClockTime(value))
      throw Error(where + what + " '" + value +
                  "' no es una hora válida: debe tener la forma hh:mm, por ejemplo 08:05."_cp1252);
  };
  checkTime(start, "la hora de inicio (hora_desde)");
  checkTime(end, "la hora de fin (hora_hasta)");
}

// Read by character position, as the template dialog lays lines out
// (' 1 de 08:00 a 08:55'); checked and read before any row is appended, so a
// bad line leaves no half-written row.
SessionTimes ReadSessionLine(const std::string& line, const std::string& templateCode) {
  CheckSessionLine(line, templateCode);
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
    const SessionTimes times = ReadSessionLine(line, state.SelectedTemplate);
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
