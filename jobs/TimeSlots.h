// TimeSlots: DIASHORAST, the week's time slots of the chosen template.
//
// Both jobs rebuild it from the sessions the template dialog handed back: the
// import for ZarboWin to place classes, the export to read the slots back.
#pragma once

#include "frontend/MainState.h"
#include "zarbowin/TableStore.h"

namespace tz {

// Creates DIASHORAST in `tables`: every session of the state, repeated for the
// seven days, with day names in the state's language. Every session passes
// CheckSessionFitsTimeSlots before the table is created.
void BuildTimeSlots(const MainState& state, TableStore& tables);

}  // namespace tz
