// RunItacaToZarbo: the ITACA to ZarboWin job, from the file choice to "Proceso finalizado".
#pragma once

#include "frontend/MainState.h"
#include "frontend/UserInterface.h"
#include "import/ImportRun.h"
#include "jobs/JobOutcome.h"
#include "jobs/RunReport.h"

namespace tz {

struct ImportResult {
  JobOutcome outcome = JobOutcome::Failed;
  ImportCounters counters;
  std::map<std::string, long> rowsPerTable;  // rows of each rebuilt table, by table name
  RunReport report;                          // the same rows, and what was left out and why
  bool withoutTemplates = false;  // refused: the document has no template to take
};

// Runs the whole job over the state. In host mode the caller closes the main
// window after Finished or NoFile. The template dialog always runs: a document
// with no template to take (CheckDocumentHasTemplates) is refused before it,
// with nothing touched. The report's facts carry the sessions applied.
ImportResult RunItacaToZarbo(MainState& state, UserInterface& ui);

}  // namespace tz
