// RunZarboToItaca: the ZarboWin to ITACA job, from the notice to "Proceso finalizado".
#pragma once

#include <filesystem>

#include "data/MainState.h"
#include "data/UserInterface.h"
#include "export/ExportDate.h"
#include "jobs/JobOutcome.h"
#include "jobs/RunReport.h"

namespace tz {

// Figures for the batch tool's summary.
struct ExportCounters {
  long classRecords = 0;
  long occupationRecords = 0;
  long notPlaced = 0;            // DIA or HORA 0
  long unknownGroup = 0;         // class rows
  long unknownSubject = 0;       // class rows: ASIG not in ASIGNOMT
  long unknownOccupation = 0;    // occupation rows: ASIG not in ASIGNOMT
  long unknownSlot = 0;          // HORA not in DIASHORAST
  long occupationUnknownTeacher = 0;
};

struct ExportResult {
  JobOutcome outcome = JobOutcome::Failed;
  ExportCounters counters;
  std::filesystem::path outputFile;  // the written document, when Finished
  RunReport report;                  // what was written and what was left out
};

// Runs the whole job over the state. In host mode the caller closes the main
// window after Finished or NoFile.
//
// All or nothing: a document that cannot give the header stops the run before
// the template dialog; any later failure leaves the work directory as it was
// and the output file (new or earlier) untouched. The error is shown through
// ui.ShowError and the outcome is Failed.
ExportResult RunZarboToItaca(MainState& state, UserInterface& ui);
// The same, with `clock` giving the moment written as fecha_exportacion.
ExportResult RunZarboToItaca(MainState& state, UserInterface& ui, const ExportClock& clock);

// The answer to a chosen document: "ResultadoDivava" before its file name, in its folder.
std::filesystem::path OutputFileFor(const std::filesystem::path& xmlFile);

}  // namespace tz
