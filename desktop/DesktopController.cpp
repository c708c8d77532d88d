/*
 * Keeps the main state and the outcome of the window's events across one program run. Start reads
 * the command line into the request and sets host mode, which Run and Close read later. Run starts
 * either conversion with the window as its user interface, shows anything that escapes it, and
 * turns the outcome into button, finished-line and close decisions. Close runs once and, in host
 * mode only, writes RunStatus into the settings file.
 */
#include "desktop/DesktopController.h"

#include <exception>
#include <utility>

#include "export/ZarboToItaca.h"
#include "import/ItacaToZarbo.h"
#include "os/PathText.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "zarbowin/ProfileWriter.h"

namespace tz {
namespace {

// Where ZarboWin looks for the outcome in its settings file.
constexpr const char* kSettingsSection = "Transformadores";
constexpr const char* kSettingsKey = "Transformado";

}  // namespace

DesktopController::DesktopController(UserInterface& window, std::filesystem::path programDir)
    : window_(window), programDir_(std::move(programDir)) {}

const StartRequest& DesktopController::Start(const std::vector<std::string>& parameters) {
  request_ = ParseCommandLine(parameters);
  // Zero is what Close writes in host mode unless a job sets RunStatus later.
  state_.RunStatus = 0;
  state_.HostMode = request_.hostMode;
  if (!request_.handleError.empty()) window_.ShowError(request_.handleError);
  return request_;
}

JobEnd DesktopController::Run(DesktopJob job) {
  // The outcome starts as Failed, so a job that throws keeps the buttons enabled and the window
  // open.
  JobEnd end;
  try {
    end.outcome = job == DesktopJob::ItacaToZarbo ? RunItacaToZarbo(state_, window_).outcome
                                                  : RunZarboToItaca(state_, window_).outcome;
  } catch (const std::exception& error) {
    window_.ShowError(error.what());
  }
  // One finished conversion per program run.
  if (end.outcome == JobOutcome::Finished) {
    state_.JobButtonsEnabled = false;
    finishedLineShown_ = true;
  }
  // A failed job leaves the window open, also in host mode, so the message can be read.
  end.closeWindow = state_.HostMode && end.outcome != JobOutcome::Failed;
  return end;
}

void DesktopController::Close() {
  // A second Close returns here and writes nothing again.
  if (closed_) return;
  closed_ = true;
  if (!state_.HostMode) return;
  const std::filesystem::path file = SettingsFile();
  try {
    WriteProfileInt(file, kSettingsSection, kSettingsKey, state_.RunStatus,
                    "No se ha podido guardar el resultado en " + PathText(file));
  } catch (const Error& error) {
    window_.ShowError(std::string(error.what()) +
                      "\r\nZarboWin no sabrá cómo ha terminado la transformación."_cp1252);
  }
}

}  // namespace tz
