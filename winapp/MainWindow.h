// MainWindow: the main window (window class "TMForm", as the design names it).
// It offers the two jobs, one per panel, and is the jobs' user interface (file
// dialog, message boxes, confirmations, the template dialog, the wait cursor).
// What it does beyond drawing, the state, the jobs' ends and the close, is the
// desktop controller's (desktop/DesktopController.h).
//
// Started by ZarboWin (two parameters) it becomes a child of ZarboWin's window,
// shows only the panel of the job asked for, closes itself after the job and
// leaves RunStatus in Zarbowin.ini when it closes.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/DesktopController.h"
#include "frontend/UserInterface.h"
#include "winapp/HelpBridge.h"
#include "winapp/Layout.h"

namespace win {

struct MainWindowOptions {
  std::vector<std::wstring> parameters;  // the command line without the program's name
  std::filesystem::path programDir;  // where Zarbowin.ini is written and ITACA.chm is looked for
};

class MainWindow : public tz::UserInterface {
 public:
  explicit MainWindow(MainWindowOptions options);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() override;

  // Makes the window (and, in host mode, puts it into the host) and shows it.
  bool Create(HINSTANCE instance, int showCommand);
  HWND Handle() const { return hwnd_; }

  // The key the window answers before the dialog keys: Enter on a focused
  // button (presses it). F1 arrives as WM_HELP.
  bool PreTranslate(const MSG& message);

  // tz::UserInterface
  std::optional<std::filesystem::path> ChooseXmlFile() override;
  void ShowMessage(const std::string& text) override;
  void ShowFinished(const std::string& text, const tz::FinishedReport& report) override;
  void ShowError(const std::string& text) override;
  bool Confirm(tz::Question question, const std::string& text) override;
  tz::TemplateChoice RunTemplateDialog(tz::TemplateDialogMode mode, const tz::MainState& state,
                                       const tz::XmlDocument& document) override;
  void SetWaitCursor(bool on) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildLayout();
  void FormCreate();
  bool EmbedInHost(HWND host);
  void ApplyDpi(UINT dpi);
  void RunJob(tz::DesktopJob job);
  // The controls show what the controller holds.
  void ShowState();
  HWND MessageOwner() const;

  MainWindowOptions options_;
  tz::DesktopController controller_;
  HelpBridge help_;
  Layout layout_;
  HWND hwnd_ = nullptr;
  bool embedded_ = false;
  int waitCursorDepth_ = 0;
  HWND focusBeforeDeactivation_ = nullptr;
  HWND fillingPanel_ = nullptr;  // in host mode, the top panel that fills the client area

  HWND draw3D2_ = nullptr;
  HWND draw3D3_ = nullptr;
  HWND draw3D1_ = nullptr;
  HWND comboBoxValCast_ = nullptr;
  HWND bExportar_ = nullptr;
  HWND bImportar_ = nullptr;
  HWND button1_ = nullptr;
  HWND bClose_ = nullptr;
  HWND listBoxPlanti_ = nullptr;
};

}  // namespace win
