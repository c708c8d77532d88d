// BExportarClick: the ITACA to ZarboWin job, from the file choice to "Proceso finalizado".
#pragma once

#include "data/MainState.h"
#include "data/UserInterface.h"
#include "import/ImportRun.h"

namespace tz {

enum class JobOutcome {
  Finished,  // "Proceso finalizado"; RunStatus 1, job buttons disabled
  NoFile,    // the chosen file (or SOLUC) does not exist; RunStatus -1 in host mode
  Failed     // an operation failed; its message was shown, nothing in the work directory changed
};

struct ImportResult {
  JobOutcome outcome = JobOutcome::Failed;
  ImportCounters counters;
  std::map<std::string, long> rowsPerTable;  // rows of each rebuilt table, by table name
};

// Runs the whole job over the state. In host mode the caller closes the main
// window after Finished or NoFile.
ImportResult BExportarClick(MainState& state, UserInterface& ui);

}  // namespace tz
