// MainWindow: the main window (the design's TMForm, object name "MForm"). It
// offers the two jobs, one per panel, and is the jobs' user interface (file
// dialog, message boxes, confirmations, the template dialog, the wait cursor).
// What it does beyond drawing, the state, the jobs' ends and the close, is the
// desktop controller's (desktop/DesktopController.h).
//
// Started by ZarboWin (two parameters) it lives inside ZarboWin's window, shows
// only the panel of the job asked for, closes itself after the job and leaves
// RunStatus in Zarbowin.ini when it closes.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/DesktopController.h"
#include "frontend/UserInterface.h"

class GradientPanel;
class HelpWindow;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

struct MainWindowOptions {
  QStringList parameters;  // the command line without the program's name
  QString programDir;      // where Zarbowin.ini is written and the help is looked for
  QString helpDir;         // the help pages, when not beside the program (HelpWindow.h)
  // Puts the window into the host window; see WindowEmbedding.h.
  std::function<bool(QWidget&, std::uint64_t, QString*)> embed;
};

class MainWindow : public QWidget, public tz::UserInterface {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowOptions options, QWidget* parent = nullptr);
  ~MainWindow() override;

  tz::MainState& State() { return controller_.State(); }
  bool Embedded() const { return embedded_; }
  // The help window, once F1 or "F1 Ayuda" opened it.
  HelpWindow* Help() const { return help_.get(); }

  // tz::UserInterface
  std::optional<std::filesystem::path> ChooseXmlFile() override;
  void ShowMessage(const std::string& text) override;
  void ShowFinished(const std::string& text, const tz::FinishedReport& report) override;
  void ShowError(const std::string& text) override;
  bool Confirm(tz::Question question, const std::string& text) override;
  tz::TemplateChoice RunTemplateDialog(tz::TemplateDialogMode mode, const tz::MainState& state,
                                       const tz::XmlDocument& doc) override;
  void SetWaitCursor(bool on) override;

 signals:
  // The window closed: the program ends (also when it lives in ZarboWin's window,
  // where closing it is not closing a top-level window).
  void closed();

 public slots:
  void BExportarClick();
  void BImportarClick();
  void OpenHelp();         // "F1 Ayuda": the contents
  void OpenContextHelp();  // F1: the topic of the focused control's help context

 protected:
  void showEvent(QShowEvent* event) override;  // standalone: kept inside the screen
  void closeEvent(QCloseEvent* event) override;

 private:
  void RunJob(tz::DesktopJob job);
  void BuildLayout();
  void FormCreate();
  // The widgets show what the controller holds.
  void ShowState();
  void ShowHelpPage(const QString& page);

  MainWindowOptions options_;
  tz::DesktopController controller_;
  bool embedded_ = false;
  int waitCursorDepth_ = 0;
  bool placedOnScreen_ = false;
  std::unique_ptr<HelpWindow> help_;

  GradientPanel* itacaToZarboPanel_ = nullptr;
  GradientPanel* zarboToItacaPanel_ = nullptr;
  GradientPanel* bottomPanel_ = nullptr;
  QComboBox* languageBox_ = nullptr;
  QPushButton* itacaToZarboButton_ = nullptr;
  QPushButton* zarboToItacaButton_ = nullptr;
  QPushButton* helpButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QLabel* doneLine_ = nullptr;
  QListWidget* sessionLines_ = nullptr;
};
