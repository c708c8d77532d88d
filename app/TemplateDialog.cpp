/*
 * Shows a TemplateModel in a dialog with fixed control positions. Every user event goes through
 * RunEvent, which updates the model and then redraws the widgets from it with ShowModel, so the
 * widgets hold no state of their own. Activation waits for the first showing. The selection is
 * handed back through choice_, which starts as the model's Close result and is replaced when
 * Continuar succeeds. The close box and Continuar share one path, and Escape is swallowed.
 */
#include "app/TemplateDialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "app/DesignWidgets.h"
#include "app/GradientPanel.h"
#include "app/MessageBoxes.h"
#include "app/ScreenFit.h"
#include "app/UiText.h"

namespace {

// Client area of a 378 x 299 window under a 4-pixel sizing frame and a 19-pixel caption.
constexpr int kClientWidth = 370;
constexpr int kClientHeight = 272;
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

// Skipping a text that is already shown avoids resetting the line edit while its text is being
// typed.
void SetEditText(QComboBox* box, const QString& text) {
  if (box->currentText() != text) box->setEditText(text);
}

}  // namespace

TemplateDialog::TemplateDialog(tz::TemplateDialogMode mode, const tz::MainState& mainState,
                               const tz::XmlDocument& doc, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      model_(mode, mainState, doc) {
  BuildLayout();
  // A choice exists even if the dialog closes before Continuar succeeds.
  choice_ = model_.Close();
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::BuildLayout() {
  setObjectName(QStringLiteral("Plantillas"));
  setWindowTitle(QStringLiteral("Plantillas Horarias"));
  setFont(ui::DesignFont(QStringLiteral("MS Sans Serif"), 8));
  setModal(true);
  resize(kClientWidth, kClientHeight);
  // The designed position; KeepOnScreen in showEvent moves the dialog only as far as it needs to
  // fit.
  move(444, 334);

  // The panel fills the dialog however it is sized; the controls keep their places.
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  panel_ = new GradientPanel(kSkyBlue, QColor(0xD3, 0xE5, 0xF8), Qt::white, this);
  panel_->setObjectName(QStringLiteral("Draw3D4"));
  fill->addWidget(panel_);

  const QFont bold = ui::DesignFont(QStringLiteral("MS Sans Serif"), 8, true);
  const QFont plain = ui::DesignFont(QStringLiteral("MS Sans Serif"), 8);

  heading_ =
      ui::AddLabel(panel_, "Label9", ui::FromCore(model_.HeadingCaption()), 6, 10, bold, Qt::red);
  languageBox_ = ui::AddComboBox(panel_, "ComboBoxValCast", 205, 6, 133, bold);
  languageBox_->addItems({ui::FromCore(tz::kValencian), ui::FromCore(tz::kCastilian)});
  languageBox_->setEditText(ui::FromCore(model_.LanguageText()));

  instructions_ =
      ui::AddLabel(panel_, "LabelPlantillas", ui::FromCore(model_.LabelPlantillasCaption()), 6, 33,
                   ui::DesignFont(QStringLiteral("Arial"), 10, true));
  instructions_->setWordWrap(true);
  instructions_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  instructions_->setGeometry(6, 33, 321, 33);

  ui::AddLabel(panel_, "Label1", QStringLiteral("HORAS"), 228, 61,
               ui::DesignFont(QStringLiteral("Arial"), 12, true), kMaroon);

  templateBox_ = ui::AddComboBox(panel_, "ComboBoxPlantilla", 8, 80, 129, bold);
  templateBox_->setCompleter(nullptr);  // no auto-completion of typed codes
  QPalette yellow = templateBox_->palette();
  yellow.setColor(QPalette::Base, Qt::yellow);
  yellow.setColor(QPalette::Button, Qt::yellow);
  templateBox_->setPalette(yellow);

  ui::AddLabel(panel_, "Label3", QStringLiteral("Horario:"), 2, 105, plain);
  descriptionLabel_ =
      ui::AddLabel(panel_, "LabelNombre", QStringLiteral("-"), 2, 127, plain, kMaroon);
  descriptionLabel_->setWordWrap(true);
  descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  descriptionLabel_->setGeometry(2, 127, 162, 36);
  ui::AddLabel(panel_, "Label2", QStringLiteral("Turno:"), 2, 185, plain);
  shiftLabel_ = ui::AddLabel(panel_, "LabelTurno", QStringLiteral("-"), 44, 185, plain, kMaroon);
  shiftLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  shiftLabel_->setGeometry(44, 185, 101, 23);

  sessionList_ = new QListWidget(panel_);
  sessionList_->setObjectName(QStringLiteral("ListBox1"));
  sessionList_->setFont(bold);
  ui::SetTextColor(sessionList_, Qt::blue);
  sessionList_->setGeometry(168, 80, 197, 149);

  continueButton_ = new QPushButton(QStringLiteral("Continuar"), panel_);
  continueButton_->setObjectName(QStringLiteral("BitBtnContinuar"));
  continueButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  continueButton_->setGeometry(255, 234, 89, 25);
  continueButton_->setDefault(true);

  // Hidden from the start when the model says so; ShowModel keeps the visibility in step
  // afterwards.
  if (!model_.LanguageBoxVisible()) languageBox_->hide();

  // editTextChanged fires both for typed text and for a picked item, so the model sees every
  // keystroke as well as every selection.
  connect(templateBox_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    RunEvent([&] { model_.SetTemplateText(ui::ToCore(text)); });
  });
  connect(languageBox_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    RunEvent([&] { model_.SetLanguageText(ui::ToCore(text)); });
  });
  connect(continueButton_, &QPushButton::clicked, this, &TemplateDialog::Continuar);
}

void TemplateDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Activation runs once the dialog is up, so that its error box stands over it.
  if (!activationQueued_) {
    // Set before queuing, so later showings neither move the dialog again nor activate the model a
    // second time.
    activationQueued_ = true;
    ui::KeepOnScreen(*this);
    QTimer::singleShot(0, this, [this] {
      ui::KeepOnScreen(*this);  // now with the window manager's frame
      Activate();
    });
  }
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
  // The dialog has no cancel: Escape must not close it and let the job go on.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Accepting the event keeps QDialog's own Escape handling, which would call reject, from
    // running.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TemplateDialog::Activate() {
  RunEvent([this] { model_.Activate(); });
  // Set even when the model's activation failed; RunEvent has already shown that error.
  activated_ = true;
  emit activationDone();
}

template <typename Action>
void TemplateDialog::RunEvent(Action action) {
  try {
    action();
  } catch (const std::exception& error) {
    // The widgets are brought in line with the model before the modal error box opens, so the box
    // stands over what the model now holds.
    ShowModel();
    ui::ShowErrorMessage(this, ui::FromCore(error.what()));
  }
  // Runs on success and after the error box alike.
  ShowModel();
}

void TemplateDialog::ShowModel() {
  // Blocking both boxes keeps the texts set below from firing editTextChanged and feeding back
  // into the model.
  const QSignalBlocker blockTemplates(templateBox_);
  const QSignalBlocker blockLanguage(languageBox_);

  heading_->setText(ui::FromCore(model_.HeadingCaption()));
  heading_->adjustSize();
  instructions_->setText(ui::FromCore(model_.LabelPlantillasCaption()));
  languageBox_->setVisible(model_.LanguageBoxVisible());

  QStringList codes;
  for (const std::string& code : model_.TemplateCodes()) codes << ui::FromCore(code);
  QStringList shown;
  for (int i = 0; i < templateBox_->count(); ++i) shown << templateBox_->itemText(i);
  const QString templateText = ui::FromCore(model_.TemplateText());
  // The items are rebuilt only when the code list has changed, so the box is not cleared on every
  // keystroke.
  if (shown != codes) {
    templateBox_->clear();
    templateBox_->addItems(codes);
  }
  // A text that is no code leaves no item current, so that Down goes to the first code.
  const int index = codes.indexOf(templateText);
  // When the text is already on screen, the cursor position is saved so that setting the index and
  // text again does not move it.
  const bool textShown = templateBox_->currentText() == templateText;
  const int cursor = templateBox_->lineEdit()->cursorPosition();
  if (templateBox_->currentIndex() != index) templateBox_->setCurrentIndex(index);
  SetEditText(templateBox_, templateText);
  if (textShown) templateBox_->lineEdit()->setCursorPosition(cursor);
  SetEditText(languageBox_, ui::FromCore(model_.LanguageText()));

  descriptionLabel_->setText(ui::FromCore(model_.LabelNombre()));
  shiftLabel_->setText(ui::FromCore(model_.LabelTurno()));
  QStringList lines;
  for (const std::string& line : tz::SessionLines(model_.Sessions())) lines << ui::FromCore(line);
  QStringList listed;
  for (int i = 0; i < sessionList_->count(); ++i) listed << sessionList_->item(i)->text();
  // The session list is likewise refilled only when its lines differ.
  if (listed != lines) {
    sessionList_->clear();
    sessionList_->addItems(lines);
  }
}

void TemplateDialog::Continuar() {
  try {
    choice_ = model_.Continue();
  } catch (const tz::RefusedTemplateError& error) {
    ui::ShowErrorMessage(this, ui::FromCore(error.what()));
    return;  // stays open for another template
  } catch (const std::exception& error) {
    ui::ShowErrorMessage(this, ui::FromCore(error.what()));
    // Any other failure closes the dialog, with the model's Close result as the choice.
    choice_ = model_.Close();
  }
  accept();
}

void TemplateDialog::reject() {
  // The close box is "Continuar": an unknown code is said and the dialog stays open.
  Continuar();
}
