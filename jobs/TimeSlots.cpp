/*
 * Rebuilds DIASHORAST from the chosen template's sessions. Every session is checked before the
 * table is created, and each session then becomes seven rows, one per day. A session's slot is its
 * position in the session list, and its day names come from one of two fixed lists chosen by the
 * state's text language.
 */
#include "jobs/TimeSlots.h"

#include <array>
#include <string>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"
#include "templates/TemplateModel.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

const std::array<const char*, 7> kValencianDays = {"Dilluns",   "Dimarts",  "Dimecres", "Dijous",
                                                   "Divendres", "Dissabte", "Diumenge"};
const std::array<const char*, 7> kCastilianDays = {
    "Lunes", "Martes", "Miércoles"_cp1252, "Jueves", "Viernes", "Sábado"_cp1252, "Domingo"};

// Reads "HH:MM" at fixed positions: "08:15" gives 8*60+15 = 495.
long long MinutesOfDay(const std::string& clockTime) {
  return StrToInt(clockTime.substr(0, 2)) * 60 + StrToInt(clockTime.substr(3, 2));
}

}  // namespace

void BuildTimeSlots(const MainState& state, TableStore& tables) {
  // A bad session leaves no row behind it.
  for (const TemplateSession& session : state.Sessions)
    CheckSessionFitsTimeSlots(session, state.SelectedTemplate);

  tables.Create(WorkTable::DiasHorasT);
  DbfTable table = tables.Open(WorkTable::DiasHorasT, OpenMode::Shared);
  // Any language other than kCastilian gets the Valencian names.
  const auto& dayNames = state.TextLanguage == kCastilian ? kCastilianDays : kValencianDays;

  long long slot = 0;
  for (const TemplateSession& session : state.Sessions) {
    // Slots count the sessions from 1 in list order, apart from each session's own Order.
    ++slot;
    const long long order = StrToInt(session.Order);
    // Negative across midnight, kept as ZarboWin reads it.
    const long long minutes = MinutesOfDay(session.End) - MinutesOfDay(session.Start);
    for (int day = 1; day <= 7; ++day) {
      table.Append();
      // Day and slot are joined with no separator: day 3 of slot 12 gives "312".
      table.SetText(diashorast::kDiHo, IntToStr(day) + IntToStr(slot));
      table.SetText(diashorast::kDia, IntToStr(day));
      table.SetText(diashorast::kTextoDia, dayNames[day - 1]);
      table.SetText(diashorast::kHora, IntToStr(slot));
      table.SetText(diashorast::kTextoHor, IntToStr(order));
      table.SetText(diashorast::kHoraDesde, session.Start);
      table.SetText(diashorast::kHoraHasta, session.End);
      table.SetText(diashorast::kMinutos, IntToStr(minutes));
      table.SetInt(diashorast::kSesionOrden, order);
      table.SetText(diashorast::kPlantilla, state.SelectedTemplate);
      table.Post();
    }
  }
  table.Close();
}

}  // namespace tz
