// DesktopController: what the main window does beyond drawing, the same for
// the Qt window and the Windows one.
//
// It holds the main state both jobs share, reads ZarboWin's command line,
// runs a job with the window as its user interface and says what the job
// leaves for the window (buttons, the finished line, a close in host mode),
// and on close leaves RunStatus where ZarboWin reads it. The window draws what
// the controller holds and forwards its events here; messages reach the user
// through the window's own UserInterface. Text is Windows-1252.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "frontend/CommandLine.h"
#include "frontend/MainState.h"
#include "frontend/UserInterface.h"
#include "jobs/JobOutcome.h"

namespace tz {

// ZarboWin's settings file, beside the program; where the run's outcome goes.
inline const std::string kSettingsFileName = "Zarbowin.ini";

enum class DesktopJob {
  ItacaToZarbo,  // BExportar
  ZarboToItaca   // BImportar
};

// What a job left for the window.
struct JobEnd {
  JobOutcome outcome = JobOutcome::Failed;
  bool closeWindow = false;  // host mode: ZarboWin takes over after the job
};

class DesktopController {
 public:
  // `window` shows the messages and is the jobs' user interface; `programDir`
  // is the folder of the program, where ZarboWin keeps its settings file.
  DesktopController(UserInterface& window, std::filesystem::path programDir);
  DesktopController(const DesktopController&) = delete;
  DesktopController& operator=(const DesktopController&) = delete;

  // The window is created with these command-line parameters (without the
  // program's name). A handle whose digits are not one is said through the
  // window; embedding into a valid one is the window's part.
  const StartRequest& Start(const std::vector<std::string>& parameters);
  const StartRequest& Request() const { return request_; }

  MainState& State() { return state_; }
  const MainState& State() const { return state_; }

  // The text typed or picked in ComboBoxValCast.
  void ChooseLanguage(std::string text) { state_.TextLanguage = std::move(text); }

  // Runs `job`. Its own failures it reports itself; anything that escapes it is
  // shown here, so a run never ends without a word.
  JobEnd Run(DesktopJob job);

  bool JobButtonsEnabled() const { return state_.JobButtonsEnabled; }
  // After a finished conversion: the line that says how to do the other one.
  bool FinishedLineShown() const { return finishedLineShown_; }

  // The window closes, whichever way (once; later calls do nothing). In host
  // mode RunStatus goes to the settings file; when it cannot, the window shows
  // why, since ZarboWin would otherwise read an earlier run's outcome.
  void Close();

  std::filesystem::path SettingsFile() const { return programDir_ / kSettingsFileName; }

 private:
  UserInterface& window_;
  std::filesystem::path programDir_;
  StartRequest request_;
  MainState state_;
  bool finishedLineShown_ = false;
  bool closed_ = false;
};

}  // namespace tz
