// RunZarboToItaca: the ZarboWin to ITACA job, from the notice to "Proceso finalizado".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "frontend/MainState.h"
#include "frontend/UserInterface.h"
#include "export/ExportDate.h"
#include "jobs/JobOutcome.h"
#include "jobs/RunReport.h"

namespace tz {

// Figures of the run; the report holds the same, and the batch tool's summary reads the report.
struct ExportCounters {
  long classRecords = 0;
  long occupationRecords = 0;
  long notPlaced = 0;          // DIA or HORA 0
  long unknownGroup = 0;       // class rows
  long unknownSubject = 0;     // class rows: ASIG not in ASIGNOMT
  long unknownOccupation = 0;  // occupation rows: ASIG not in ASIGNOMT
  long unknownSlot = 0;        // HORA not in DIASHORAST
  long occupationUnknownTeacher = 0;
  // Records written with an attribute left empty (each record counts once per attribute).
  long writtenWithoutTeacher = 0;  // docente
  long writtenWithoutRoom = 0;     // aula (classes only)
  long writtenWithoutDay = 0;      // dia_semana: DIA beyond 1-7
};

// The template chosen is not the one DIASHORAST was built for, and the user
// answered No to Question::OtherTemplate: the run stopped with nothing changed.
struct DeclinedTemplate {
  std::string chosen;      // as chosen in the dialog (or given to the batch tool)
  std::string workTables;  // DIASHORAST's PLANTILLA
};

struct ExportResult {
  JobOutcome outcome = JobOutcome::Failed;
  ExportCounters counters;
  std::filesystem::path outputFile;          // the written document, when Finished
  RunReport report;                          // what was written and what was left out
  std::optional<DeclinedTemplate> declined;  // set only with outcome Failed, nothing shown
  bool withoutTemplates = false;             // refused: the document has no template to take
};

// Runs the whole job over the state. In host mode the caller closes the main
// window after Finished or NoFile.
//
// All or nothing: a document that cannot give the header, that is not the
// school the work tables came from, or that has no template to take
// (CheckDocumentHasTemplates), stops the run before the template dialog;
// a template other than DIASHORAST's is asked about (Question::OtherTemplate)
// and a No stops the run quietly; any later failure leaves the work directory
// as it was and the output file (new or earlier) untouched. The error is shown
// through ui.ShowError and the outcome is Failed.
ExportResult RunZarboToItaca(MainState& state, UserInterface& ui);
// The same, with `clock` giving the moment written as fecha_exportacion.
ExportResult RunZarboToItaca(MainState& state, UserInterface& ui, const ExportClock& clock);

// The answer to a chosen document: "ResultadoDivava" before its file name, in its folder.
std::filesystem::path OutputFileFor(const std::filesystem::path& xmlFile);

}  // namespace tz
