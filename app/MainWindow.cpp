/*
 * Builds the main window on top of a controller. It lays out the design's three gradient panels,
 * passes the command-line parameters and each button press to controller_, and redraws from
 * controller_.State() afterwards. The controller is built with the window itself, which offers XML
 * file choice, messages, the finished report, confirmation, the template dialog and the wait
 * cursor. Help pages open in a HelpWindow created on first use. The F1 key picks the page from the
 * focused control's help context, while the help button opens the contents.
 */
#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <string>
#include <vector>

#include "app/DesignWidgets.h"
#include "app/GradientPanel.h"
#include "app/HelpWindow.h"
#include "app/MessageBoxes.h"
#include "app/ReportWindow.h"
#include "app/ScreenFit.h"
#include "app/TemplateDialog.h"
#include "app/UiText.h"
#include "app/WindowEmbedding.h"
#include "help/HelpTopics.h"

namespace {

constexpr int kClientWidth = 632;
constexpr int kClientHeight = 266;
const QPoint kStandalonePosition(194, 167);

// Help contexts of the help file: 1 for the window, the help button and the
// language box, 3 for the panels and the other buttons.
void SetHelpContext(QWidget* widget, int context) { widget->setProperty("HelpContext", context); }

// heightForWidth is called after word wrap is on, so the label's height covers every wrapped line
// at the given width.
QLabel* AddWrappedLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                        int width, const QFont& font) {
  QLabel* label = ui::AddLabel(parent, name, text, x, y, font);
  label->setWordWrap(true);
  label->resize(width, label->heightForWidth(width));
  return label;
}

// The defaults are applied inside the member initialiser, so controller_, which is built next from
// options_.programDir, already sees the program folder filled in.
MainWindowOptions WithDefaults(MainWindowOptions options) {
  if (!options.embed) options.embed = EmbedInForeignWindow;
  if (options.programDir.isEmpty()) options.programDir = QCoreApplication::applicationDirPath();
  return options;
}

QPushButton* AddOkButton(QWidget* parent, const char* name, int x, int y) {
  QPushButton* button = ui::AddButton(parent, name, QStringLiteral("Aceptar"), x, y, 89, 25);
  button->setIcon(button->style()->standardIcon(QStyle::SP_DialogOkButton));
  return button;
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      options_(WithDefaults(std::move(options))),
      controller_(*this, QFile::encodeName(options_.programDir).toStdString()) {
  BuildLayout();
  FormCreate();
}

MainWindow::~MainWindow() {
  while (waitCursorDepth_ > 0) SetWaitCursor(false);
}

void MainWindow::BuildLayout() {
  setObjectName(QStringLiteral("MForm"));
  setWindowTitle(QStringLiteral("Exportar e importar datos entre ZarboWin e ITACA"));
  setFont(ui::DesignFont(QStringLiteral("MS Sans Serif"), 8));
  setFixedSize(kClientWidth, kClientHeight);
  move(kStandalonePosition);
  SetHelpContext(this, 1);

  const QFont titleFont = ui::DesignFont(QStringLiteral("Arial"), 12, true);
  const QFont boldFont = ui::DesignFont(QStringLiteral("MS Sans Serif"), 8, true);
  const QColor orange(0xF9, 0xD3, 0x7D), peach(0xFF, 0xEE, 0xDD);

  itacaToZarboPanel_ = new GradientPanel(orange, Qt::white, peach, this);
  itacaToZarboPanel_->setObjectName(QStringLiteral("Draw3D2"));
  itacaToZarboPanel_->setGeometry(0, 0, 315, 169);
  AddWrappedLabel(itacaToZarboPanel_, "LabelItacaZarbo",
                  QStringLiteral("Transformar datos desde ITACA hacia ZarboWin "), 24, 24, 270,
                  titleFont);
  ui::AddLabel(itacaToZarboPanel_, "LabelRecoger", QStringLiteral("Recoger Textos en:"), 6, 73,
               boldFont, Qt::red);
  // The language box gets its own copy of the window font, because AddComboBox sets a font
  // explicitly.
  languageBox_ = ui::AddComboBox(itacaToZarboPanel_, "ComboBoxValCast", 168, 68, 133,
                                 ui::DesignFont(QStringLiteral("MS Sans Serif"), 8));
  // These are the two language names the core knows. The box stays editable, so other text can be
  // typed and is passed on as it is.
  languageBox_->addItems({ui::FromCore(tz::kValencian), ui::FromCore(tz::kCastilian)});
  itacaToZarboButton_ = AddOkButton(itacaToZarboPanel_, "BExportar", 96, 120);

  zarboToItacaPanel_ = new GradientPanel(orange, Qt::white, peach, this);
  zarboToItacaPanel_->setObjectName(QStringLiteral("Draw3D3"));
  zarboToItacaPanel_->setGeometry(316, 0, 317, 169);
  AddWrappedLabel(zarboToItacaPanel_, "LabelZarboItaca",
                  QStringLiteral("Transformar datos desde ZarboWin hacia ITACA"), 8, 24, 290,
                  titleFont);
  zarboToItacaButton_ = AddOkButton(zarboToItacaPanel_, "BImportar", 96, 120);

  bottomPanel_ = new GradientPanel(QColor(0xC2, 0xCD, 0xFE), QColor(0xCF, 0xF2, 0xFE),
                                   QColor(0xCC, 0xD8, 0xE6), this);
  bottomPanel_->setObjectName(QStringLiteral("Draw3D1"));
  bottomPanel_->setGeometry(0, 168, 633, 97);
  ui::AddLabel(bottomPanel_, "LabelVersion", QStringLiteral("TransZarboWinITACA para ZR21 V-1.1"),
               8, 72, boldFont, Qt::red);
  helpButton_ = ui::AddButton(bottomPanel_, "Button1", QStringLiteral("F1 Ayuda"), 48, 40, 75, 25);
  closeButton_ = ui::AddButton(bottomPanel_, "BClose", QStringLiteral("&Salir"), 256, 32, 89, 25);
  // One finished conversion per run: the line says so and how to do the other one.
  doneLine_ = ui::AddLabel(bottomPanel_, "LabelTerminado",
                           QStringLiteral("Transformación terminada. Para hacer la otra, pulse "
                                          "«Salir» y vuelva a abrir el programa."),
                           8, 8, boldFont, QColor(0x00, 0x00, 0x80));
  // The list only mirrors the state's session lines and is never shown.
  sessionLines_ = new QListWidget(bottomPanel_);
  sessionLines_->setObjectName(QStringLiteral("ListBoxPlanti"));
  sessionLines_->setGeometry(576, 4, 49, 89);
  sessionLines_->setVisible(false);

  for (QWidget* w : {static_cast<QWidget*>(helpButton_), static_cast<QWidget*>(languageBox_)})
    SetHelpContext(w, 1);
  for (QWidget* w : {bottomPanel_, itacaToZarboPanel_, zarboToItacaPanel_}) SetHelpContext(w, 3);
  for (QWidget* w : {itacaToZarboButton_, zarboToItacaButton_, closeButton_}) SetHelpContext(w, 3);

  // Each change to the language text, typed or picked, goes to the controller. ShowState blocks
  // this signal while it writes the state back.
  connect(languageBox_, &QComboBox::editTextChanged, this,
          [this](const QString& text) { controller_.ChooseLanguage(ui::ToCore(text)); });
  connect(itacaToZarboButton_, &QPushButton::clicked, this, &MainWindow::BExportarClick);
  connect(zarboToItacaButton_, &QPushButton::clicked, this, &MainWindow::BImportarClick);
  connect(helpButton_, &QPushButton::clicked, this, &MainWindow::OpenHelp);
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // F1 opens the page for the focused control's context, while the help button always opens the
  // contents.
  connect(f1, &QShortcut::activated, this, &MainWindow::OpenContextHelp);

  ShowState();
}

void MainWindow::FormCreate() {
  std::vector<std::string> parameters;
  for (const QString& parameter : options_.parameters) parameters.push_back(ui::ToCore(parameter));
  // controller_ parses the parameters and keeps the result. Outside host mode the window stays
  // standalone, with both panels.
  const tz::StartRequest& start = controller_.Start(parameters);
  if (!start.hostMode) return;

  // Embedding is tried only when the request carries a handle. On failure the window stays a
  // separate window and shows the message from embed.
  if (start.handle) {
    QString why;
    embedded_ = options_.embed(*this, *start.handle, &why);
    if (!embedded_) ui::ShowErrorMessage(this, why);
  }

  // The bottom panel stays on top, so "Salir" and the help stay at hand.
  const QRect clientArea(0, 0, kClientWidth, kClientHeight);
  // ZarboToItacaOnly hides the ITACA-to-ZarboWin panel and stretches the other one over the whole
  // client area. ItacaToZarboOnly does the reverse.
  if (start.panels == tz::JobPanel::ZarboToItacaOnly) {
    itacaToZarboPanel_->hide();
    zarboToItacaPanel_->setGeometry(clientArea);
  } else if (start.panels == tz::JobPanel::ItacaToZarboOnly) {
    zarboToItacaPanel_->hide();
    itacaToZarboPanel_->setGeometry(clientArea);
  }
  bottomPanel_->raise();
}

void MainWindow::ShowState() {
  const tz::MainState& state = controller_.State();
  {
    const QSignalBlocker blocker(languageBox_);
    languageBox_->setEditText(ui::FromCore(state.TextLanguage));
  }
  sessionLines_->clear();
  // The session lines are rebuilt from state.Sessions on each refresh.
  for (const std::string& line : tz::SessionLines(state.Sessions))
    sessionLines_->addItem(ui::FromCore(line));
  // Both job buttons follow one flag, so after one finished conversion neither can start another.
  itacaToZarboButton_->setEnabled(controller_.JobButtonsEnabled());
  zarboToItacaButton_->setEnabled(controller_.JobButtonsEnabled());
  // The finished line shows only while the controller says so, which matches the disabled buttons
  // and the advice to restart.
  doneLine_->setVisible(controller_.FinishedLineShown());
}

void MainWindow::BExportarClick() { RunJob(tz::DesktopJob::ItacaToZarbo); }

void MainWindow::BImportarClick() { RunJob(tz::DesktopJob::ZarboToItaca); }

void MainWindow::RunJob(tz::DesktopJob job) {
  const tz::JobEnd end = controller_.Run(job);
  // The state is redrawn before any close, so the window reflects the job's end while it is still
  // up.
  ShowState();
  if (end.closeWindow) close();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Placement runs once, on the first show, and never for an embedded window, whose position
  // belongs to the host.
  if (embedded_ || placedOnScreen_) return;
  placedOnScreen_ = true;
  ui::KeepOnScreen(*this);
  // The window manager adds its frame once the window is up: check again then.
  QTimer::singleShot(0, this, [this] { ui::KeepOnScreen(*this); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The controller is told first on every close path, whether from the Salir button, the title bar
  // or the close after a job.
  controller_.Close();
  event->accept();
  emit closed();
}

void MainWindow::OpenHelp() { ShowHelpPage(QString::fromLatin1(help::kContentsPage)); }

void MainWindow::OpenContextHelp() {
  // The focused control, or the nearest of its parents in its window, gives
  // the context; without one, the contents.
  int context = 0;
  QWidget* focused = QApplication::focusWidget();
  // For example, with the focus in the language box the walk stops at once with context 1. A child
  // without the property climbs to its panel and gets 3. With no focus the walk starts at this
  // window, which has 1.
  for (QWidget* w = focused ? focused : this; w != nullptr;
       w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (w->property("HelpContext").isValid()) {
      context = w->property("HelpContext").toInt();
      break;
    }
  }
  ShowHelpPage(QString::fromLatin1(help::TopicOfContext(context)));
}

void MainWindow::ShowHelpPage(const QString& page) {
  // The folder is searched again on each request, so help that is installed while the program runs
  // is found.
  const QString folder = ui::FindHelpFolder(options_.helpDir, options_.programDir);
  // The error lists every candidate folder with native separators, so the user can see where the
  // help was looked for.
  if (folder.isEmpty() || !QFileInfo::exists(QDir(folder).filePath(page))) {
    QStringList looked;
    for (const QString& f : ui::HelpFolderCandidates(options_.helpDir, options_.programDir))
      looked << QDir::toNativeSeparators(f);
    ui::ShowErrorMessage(this, QStringLiteral("No se encuentra la ayuda del programa.\n"
                                              "Se ha buscado en:\n%1\n"
                                              "Vuelva a instalar el programa.")
                                   .arg(looked.join('\n')));
    return;
  }
  // The window is created once, with the folder found at that time, and is then reused for later
  // pages.
  if (!help_) help_ = std::make_unique<HelpWindow>(folder);
  help_->ShowPage(page);
}

std::optional<std::filesystem::path> MainWindow::ChooseXmlFile() {
  QFileDialog dialog(this, QStringLiteral("Archivo XML"));
  dialog.setObjectName(QStringLiteral("OpenDialogXML"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);  // a typed name that does not exist is answered later
  dialog.setNameFilter(QStringLiteral("*.xml"));
  dialog.setDefaultSuffix(QStringLiteral("xml"));
  // The folder of the last document, or the home folder: never the program's working folder.
  const std::filesystem::path& last = controller_.State().XmlFileName;
  if (!last.empty())
    dialog.setDirectory(QFileInfo(QFile::decodeName(last.c_str())).absolutePath());
  else
    dialog.setDirectory(QDir::homePath());
  // Qt's own dialog, where the desktop has none: names in a column wide enough to read.
  dialog.setViewMode(QFileDialog::Detail);
  // The size and the column width apply to Qt's dialog.
  dialog.resize(760, 460);
  // The names are in the first column. If there is no QTreeView child, this step is skipped.
  if (auto* view = dialog.findChild<QTreeView*>()) view->header()->resizeSection(0, 380);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(QFile::encodeName(dialog.selectedFiles().first()).toStdString());
}

void MainWindow::ShowMessage(const std::string& text) {
  ui::ShowPlainMessage(this, ui::FromCore(text));
}

// The plain message box; after a run that left something out, "Ver informe…"
// beside "Aceptar". The report window is modal, so in host mode it is seen
// before the window closes.
void MainWindow::ShowFinished(const std::string& text, const tz::FinishedReport& report) {
  // A report with no notices, or with no model to build one, gets the plain message. report.model
  // is called only after the user takes the offer.
  if (report.notices == 0 || !report.model) return ShowMessage(text);
  if (!ui::OfferReport(this, ui::FromCore(text))) return;
  // The modal window is built from the model on the spot and closes before ShowFinished returns.
  ReportWindow window(report.model(), this);
  window.exec();
}

void MainWindow::ShowError(const std::string& text) {
  ui::ShowErrorMessage(this, ui::FromCore(text));
}

bool MainWindow::Confirm(tz::Question question, const std::string& text) {
  // Exporting on another template's times is the risky answer: Enter must not give it.
  return ui::AskYesNo(this, ui::FromCore(text), question == tz::Question::OtherTemplate);
}

tz::TemplateChoice MainWindow::RunTemplateDialog(tz::TemplateDialogMode mode,
                                                 const tz::MainState& state,
                                                 const tz::XmlDocument& doc) {
  // exec blocks until the dialog closes. Only then is Choice read.
  TemplateDialog dialog(mode, state, doc, this);
  dialog.exec();
  return dialog.Choice();
}

// waitCursorDepth_ counts the cursors pushed. An extra SetWaitCursor(false) with nothing pushed is
// ignored, and the destructor pops whatever is left.
void MainWindow::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitCursorDepth_;
  } else if (waitCursorDepth_ > 0) {
    QApplication::restoreOverrideCursor();
    --waitCursorDepth_;
  }
}
