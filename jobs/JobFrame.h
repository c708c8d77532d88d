// JobFrame: what both conversion jobs do around their own work — the choice of
// the document, the answer to a missing file, the wait cursor, the error shown
// and the end of a finished run ("Proceso finalizado", RunStatus, job buttons).
//
// The frame holds references to the window's state and the user for one job.
#pragma once

#include <functional>
#include <string>

#include "frontend/MainState.h"
#include "frontend/UserInterface.h"
#include "jobs/JobOutcome.h"
#include "jobs/RunReport.h"

namespace tz {

// The wait cursor while a scope runs; it goes before any message is shown.
class WaitCursor {
 public:
  explicit WaitCursor(UserInterface& ui) : ui_(ui) { ui_.SetWaitCursor(true); }
  ~WaitCursor() { ui_.SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  UserInterface& ui_;
};

class JobFrame {
 public:
  JobFrame(MainState& state, UserInterface& ui) : state_(state), ui_(ui) {}

  // Asks for the document; a cancelled choice keeps the last one.
  void ChooseDocument();

  // Shows `message` and records the missing file for ZarboWin in host mode.
  JobOutcome MissingFile(const std::string& message);

  // Runs the job's work, once an interrupted commit in the work folder has
  // been undone (TableStore::RecoverWorkDir). An exception is shown through ShowError and gives
  // Failed; a normal return ends the run as finished, with "Proceso finalizado"
  // shown through ShowFinished with the report (filled by `work`).
  // `work` puts up its own WaitCursor where the wait starts, so that it is gone
  // before either message.
  JobOutcome Run(const std::function<void()>& work, const RunReport* report = nullptr);

 private:
  MainState& state_;
  UserInterface& ui_;
};

}  // namespace tz
