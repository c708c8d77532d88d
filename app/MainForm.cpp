/*
 * Builds the main window in code. It lays out the design's three gradient panels and their
 * controls, then reads the start request from the command line. In host mode it embeds itself in
 * the host window and narrows itself to one job panel. Its two buttons run the core conversions on
 * the shared tz::MainState and pass the form itself to the job, which offers file choice,
 * messages, confirmation, template choice and the wait cursor. ShowState copies that state back
 * into the controls after each job. Closing the form in host mode writes the run status to the
 * settings file.
 */
#include "app/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QUrl>
#include <exception>

#include "app/GradientPanel.h"
#include "app/MessageBoxes.h"
#include "app/UiText.h"
#include "app/WindowEmbedding.h"
#include "data/ProfileWriter.h"
#include "export/ZarboToItaca.h"
#include "import/ItacaToZarbo.h"
#include "templates/PlantihorasDialog.h"

namespace {

// The client area the window is fixed to. FormCreate also uses it to stretch the one panel that is
// kept in host mode.
constexpr int kClientWidth = 632;
constexpr int kClientHeight = 266;
// The place where the window opens on the screen when it is not embedded.
const QPoint kStandalonePosition(194, 167);

// Help contexts of the help file: 1 for the window, the help button and the
// language box, 3 for the panels and the other buttons.
void SetHelpContext(QWidget* widget, int context) { widget->setProperty("HelpContext", context); }

// Only WindowText is set, which is the role a label draws with. The label is then sized to its
// text in the given font.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                 const QFont& font, const QColor& color = Qt::black) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QLabel* AddWrappedLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                        int width, const QFont& font) {
  QLabel* label = AddLabel(parent, name, text, x, y, font);
  // Word wrap must be on before heightForWidth is called, so the height covers every wrapped line
  // at that width. For example, a title that wraps to two lines at 270 pixels gets two lines'
  // height.
  label->setWordWrap(true);
  label->resize(width, label->heightForWidth(width));
  return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                       int width, int height) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, width, height);
  // With autoDefault off, Enter does not press these buttons when they have the focus; only Space
  // does.
  button->setAutoDefault(false);
  return button;
}

QPushButton* AddOkButton(QWidget* parent, const char* name, int x, int y) {
  QPushButton* button = AddButton(parent, name, QStringLiteral("Aceptar"), x, y, 89, 25);
  button->setIcon(button->style()->standardIcon(QStyle::SP_DialogOkButton));
  return button;
}

}  // namespace

TMForm::TMForm(MainFormOptions options, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                  Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      options_(std::move(options)) {
  // If no embed callback is given, EmbedInForeignWindow is used, so FormCreate can always call
  // options_.embed. If programDir is empty, the executable's folder is used, and the settings and
  // help files are looked for there.
  if (!options_.embed) options_.embed = EmbedInForeignWindow;
  if (options_.programDir.isEmpty()) options_.programDir = QCoreApplication::applicationDirPath();
  BuildLayout();
  FormCreate();
}

// Qt's override cursors stack, so each one this form pushed is popped here. Otherwise they would
// outlive the form.
TMForm::~TMForm() {
  while (waitCursorDepth_ > 0) SetWaitCursor(false);
}

QString TMForm::SettingsFile() const {
  return QDir(options_.programDir).filePath(ui::kSettingsFileName);
}

QString TMForm::HelpFile() const { return QDir(options_.programDir).filePath(ui::kHelpFileName); }

void TMForm::BuildLayout() {
  setObjectName(QStringLiteral("MForm"));
  setWindowTitle(QStringLiteral("Exportar e importar datos entre ZarboWin e ITACA"));
  setFont(ui::DesignFont(QStringLiteral("MS Sans Serif"), 8));
  // The size is fixed, so the panels' absolute geometry below holds for the whole run.
  setFixedSize(kClientWidth, kClientHeight);
  move(kStandalonePosition);
  SetHelpContext(this, 1);

  const QFont titleFont = ui::DesignFont(QStringLiteral("Arial"), 12, true);
  const QFont boldFont = ui::DesignFont(QStringLiteral("MS Sans Serif"), 8, true);
  const QColor orange(0xF9, 0xD3, 0x7D), peach(0xFF, 0xEE, 0xDD);

  // Later siblings are drawn on top. FormCreate still raises draw3D1_ explicitly after it resizes
  // a job panel over the whole client area.
  draw3D2_ = new GradientPanel(orange, Qt::white, peach, this);
  draw3D2_->setObjectName(QStringLiteral("Draw3D2"));
  draw3D2_->setGeometry(0, 0, 315, 169);
  AddWrappedLabel(draw3D2_, "LabelItacaZarbo",
                  QStringLiteral("Transformar datos desde ITACA hacia ZarboWin "), 24, 24, 270,
                  titleFont);
  AddLabel(draw3D2_, "LabelRecoger", QStringLiteral("Recoger Textos en:"), 6, 73, boldFont,
           Qt::red);
  comboBoxValCast_ = new QComboBox(draw3D2_);
  comboBoxValCast_->setObjectName(QStringLiteral("ComboBoxValCast"));
  comboBoxValCast_->setEditable(true);
  comboBoxValCast_->setInsertPolicy(QComboBox::NoInsert);
  // These are the two language names the core knows. The box stays editable, so other text can be
  // typed, and the state takes it as it is.
  comboBoxValCast_->addItems({ui::FromCore(tz::kValencian), ui::FromCore(tz::kCastilian)});
  comboBoxValCast_->setGeometry(168, 68, 133, 21);
  // BExportar sits on the ITACA-to-ZarboWin panel and runs RunItacaToZarbo. BImportar, on the
  // other panel, runs RunZarboToItaca.
  bExportar_ = AddOkButton(draw3D2_, "BExportar", 96, 120);

  draw3D3_ = new GradientPanel(orange, Qt::white, peach, this);
  draw3D3_->setObjectName(QStringLiteral("Draw3D3"));
  draw3D3_->setGeometry(316, 0, 317, 169);
  AddWrappedLabel(draw3D3_, "LabelZarboItaca",
                  QStringLiteral("Transformar datos desde ZarboWin hacia ITACA"), 8, 24, 290,
                  titleFont);
  bImportar_ = AddOkButton(draw3D3_, "BImportar", 96, 120);

  draw3D1_ = new GradientPanel(QColor(0xC2, 0xCD, 0xFE), QColor(0xCF, 0xF2, 0xFE),
                               QColor(0xCC, 0xD8, 0xE6), this);
  draw3D1_->setObjectName(QStringLiteral("Draw3D1"));
  draw3D1_->setGeometry(0, 168, 633, 97);
  AddLabel(draw3D1_, "LabelVersion", QStringLiteral("TransZarboWinITACA para ZR21 V-1.1"), 8, 72,
           boldFont, Qt::red);
  button1_ = AddButton(draw3D1_, "Button1", QStringLiteral("F1 Ayuda"), 48, 40, 75, 25);
  bClose_ = AddButton(draw3D1_, "BClose", QStringLiteral("&Salir"), 256, 32, 89, 25);
  listBoxPlanti_ = new QListWidget(draw3D1_);
  listBoxPlanti_->setObjectName(QStringLiteral("ListBoxPlanti"));
  listBoxPlanti_->setGeometry(576, 4, 49, 89);
  // The list only holds the state's session lines and is never shown.
  listBoxPlanti_->setVisible(false);

  for (QWidget* w : {static_cast<QWidget*>(button1_), static_cast<QWidget*>(comboBoxValCast_)})
    SetHelpContext(w, 1);
  for (QWidget* w : {draw3D1_, draw3D2_, draw3D3_}) SetHelpContext(w, 3);
  for (QWidget* w : {bExportar_, bImportar_, bClose_}) SetHelpContext(w, 3);

  // Each change to the language text, typed or picked, goes straight into state_.TextLanguage.
  // ShowState blocks this signal when it writes the state back, so the write does not feed back
  // into the state.
  connect(comboBoxValCast_, &QComboBox::editTextChanged, this,
          [this](const QString& text) { state_.TextLanguage = ui::ToCore(text); });
  connect(bExportar_, &QPushButton::clicked, this, &TMForm::BExportarClick);
  connect(bImportar_, &QPushButton::clicked, this, &TMForm::BImportarClick);
  connect(button1_, &QPushButton::clicked, this, &TMForm::OpenHelp);
  connect(bClose_, &QPushButton::clicked, this, &QWidget::close);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, &TMForm::OpenHelp);

  // This first ShowState fills the controls from the default state before FormCreate reads the
  // command line.
  ShowState();
}

void TMForm::FormCreate() {
  // RunStatus starts at 0. closeEvent writes this value in host mode unless a job changes it.
  state_.RunStatus = 0;
  start_ = ParseCommandLine(options_.parameters);
  state_.HostMode = start_.hostMode;
  // A standalone start keeps both panels and is not embedded.
  if (!start_.hostMode) return;

  // A handle that fails to parse is reported, and embedding is skipped. Host mode still goes on to
  // narrow the panels.
  if (!start_.handleError.isEmpty()) {
    ui::ShowErrorMessage(this, start_.handleError);
  } else {
    QString why;
    // embed returns whether it succeeded and fills why with the message shown on failure.
    embedded_ = options_.embed(*this, *start_.handle, &why);
    if (!embedded_) ui::ShowErrorMessage(this, why);
  }

  // The bottom panel stays on top, so "Salir" and the help stay at hand.
  const QRect clientArea(0, 0, kClientWidth, kClientHeight);
  // ZarboToItacaOnly hides the ITACA-to-ZarboWin panel and stretches the other one over the whole
  // client area. ItacaToZarboOnly does the reverse. Both keeps the side-by-side layout.
  if (start_.panels == JobPanel::ZarboToItacaOnly) {
    draw3D2_->hide();
    draw3D3_->setGeometry(clientArea);
  } else if (start_.panels == JobPanel::ItacaToZarboOnly) {
    draw3D3_->hide();
    draw3D2_->setGeometry(clientArea);
  }
  draw3D1_->raise();
}

void TMForm::ShowState() {
  {
    // The blocker stops editTextChanged from writing the same text back into state_ while the box
    // is refreshed.
    const QSignalBlocker blocker(comboBoxValCast_);
    comboBoxValCast_->setEditText(ui::FromCore(state_.TextLanguage));
  }
  // The list is cleared first, so it always mirrors SessionLines exactly instead of growing on
  // each refresh.
  listBoxPlanti_->clear();
  for (const std::string& line : state_.SessionLines) listBoxPlanti_->addItem(ui::FromCore(line));
  bExportar_->setEnabled(state_.JobButtonsEnabled);
  bImportar_->setEnabled(state_.JobButtonsEnabled);
}

void TMForm::BExportarClick() {
  // outcome starts as Failed, so a job that throws is treated as a failure by JobEnded.
  tz::JobOutcome outcome = tz::JobOutcome::Failed;
  try {
    outcome = tz::RunItacaToZarbo(state_, *this).outcome;
  } catch (const std::exception& error) {
    while (waitCursorDepth_ > 0) SetWaitCursor(false);
    ShowError(error.what());
  }
  // The two flags come from one outcome, so at most one of them is true.
  JobEnded(outcome == tz::JobOutcome::Finished, outcome == tz::JobOutcome::NoFile);
}

void TMForm::BImportarClick() {
  tz::JobOutcome outcome = tz::JobOutcome::Failed;
  try {
    outcome = tz::RunZarboToItaca(state_, *this).outcome;
  } catch (const std::exception& error) {
    while (waitCursorDepth_ > 0) SetWaitCursor(false);
    ShowError(error.what());
  }
  JobEnded(outcome == tz::JobOutcome::Finished, outcome == tz::JobOutcome::NoFile);
}

void TMForm::JobEnded(bool finished, bool noFile) {
  // One finished conversion per program run.
  if (finished) state_.JobButtonsEnabled = false;
  ShowState();
  // In host mode the window closes after a finished job or when no file was chosen. After a
  // failure the window stays open with the buttons enabled.
  if (state_.HostMode && (finished || noFile)) close();
}

void TMForm::closeEvent(QCloseEvent* event) {
  // ZarboWin reads the outcome from its settings file; failures stay unreported.
  if (state_.HostMode)
    tz::WriteProfileInt(SettingsFile().toStdString(), "Transformadores", "Transformado",
                        state_.RunStatus);
  event->accept();
  // closed is emitted only after the close is accepted.
  emit closed();
}

void TMForm::OpenHelp() {
  const QString file = HelpFile();
  // When the help file is missing, the F1 key and the help button do nothing.
  if (QFileInfo::exists(file)) QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

std::optional<std::filesystem::path> TMForm::ChooseXmlFile() {
  QFileDialog dialog(this, QStringLiteral("Archivo XML"));
  dialog.setObjectName(QStringLiteral("OpenDialogXML"));
  // DontUseNativeDialog keeps Qt's own dialog, whose object name stays reachable through the
  // widget tree.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);  // a typed name that does not exist is answered later
  dialog.setNameFilter(QStringLiteral("*.xml"));
  dialog.setDefaultSuffix(QStringLiteral("xml"));
  // The dialog opens in the folder of the last XML file. Otherwise it uses QFileDialog's default
  // folder.
  if (!state_.XmlFileName.empty()) {
    const QFileInfo last(QFile::decodeName(state_.XmlFileName.c_str()));
    dialog.setDirectory(last.absolutePath());
  }
  // Cancelling, or accepting with nothing selected, returns nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // encodeName gives the name in the local file-system encoding, which is what
  // std::filesystem::path takes from a narrow string.
  return std::filesystem::path(QFile::encodeName(dialog.selectedFiles().first()).toStdString());
}

void TMForm::ShowMessage(const std::string& text) {
  ui::ShowPlainMessage(this, ui::FromCore(text));
}

void TMForm::ShowError(const std::string& text) {
  ui::ShowErrorMessage(this, ui::FromCore(text));
}

// The kind of question is ignored here, so every confirmation uses the same yes/no box.
bool TMForm::Confirm(tz::Question, const std::string& text) { return ui::AskYesNo(this, ui::FromCore(text)); }

tz::TemplateChoice TMForm::RunTemplateDialog(tz::TemplateDialogMode mode,
                                             const tz::MainState& state,
                                             const tz::XmlDocument& doc) {
  // exec blocks until the dialog closes. Only then is Choice read.
  TPlantillas dialog(mode, state, doc, this);
  dialog.exec();
  return dialog.Choice();
}

// waitCursorDepth_ counts the cursors pushed. An extra SetWaitCursor(false) with nothing pushed is
// ignored instead of popping a cursor someone else set.
void TMForm::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitCursorDepth_;
  } else if (waitCursorDepth_ > 0) {
    QApplication::restoreOverrideCursor();
    --waitCursorDepth_;
  }
}
