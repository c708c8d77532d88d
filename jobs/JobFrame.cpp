/*
 * Runs what both jobs do around their own work: the document choice, the answer to a missing file,
 * and the run itself, with recovery first, any error shown, and the finished state set.
 */
#include "jobs/JobFrame.h"

#include <exception>
#include <memory>
#include <optional>

#include "zarbowin/TableStore.h"
#include "jobs/ReportModel.h"

namespace tz {

void JobFrame::ChooseDocument() {
  if (std::optional<std::filesystem::path> chosen = ui_.ChooseXmlFile())
    state_.XmlFileName = *chosen;
}

JobOutcome JobFrame::MissingFile(const std::string& message) {
  ui_.ShowMessage(message);
  // RunStatus is set to -1 only in host mode.
  if (state_.HostMode) state_.RunStatus = -1;
  return JobOutcome::NoFile;
}

JobOutcome JobFrame::Run(const std::function<void()>& work, const RunReport* report) {
  try {
    // A run killed while it replaced the tables is undone before anything of them is read.
    TableStore::RecoverWorkDir(state_.WorkDir);
    work();
  } catch (const std::exception& e) {
    ui_.ShowError(e.what());
    return JobOutcome::Failed;
  }
  // Reached only when the work returned without throwing.
  state_.RunStatus = 1;
  FinishedReport finished;
  if (report) {
    for (RunReport::Kind kind :
         {RunReport::Kind::LeftOut, RunReport::Kind::Incomplete, RunReport::Kind::Changed})
      finished.notices += report->Count(kind);
    // The model is built only when called, from the report the pointer reaches at that time.
    finished.model = [report] { return std::make_shared<const ReportModel>(*report); };
  }
  ui_.ShowFinished("Proceso finalizado", finished);
  state_.JobButtonsEnabled = false;
  return JobOutcome::Finished;
}

}  // namespace tz
