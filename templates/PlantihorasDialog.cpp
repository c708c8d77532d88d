/*
 * Shows the template dialog as a Qt view over a TemplateModel. The constructor builds controls at
 * fixed positions, and the first show queues the model's activation. Edits in the two combo boxes
 * go to the model, and after every event ShowModel copies the model's state back into the widgets.
 * Continuar or closing stores the model's choice in choice_, and model exceptions are shown in an
 * error box while the dialog stays open.
 */
#include "templates/PlantihorasDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "app/GradientPanel.h"
#include "app/MessageBoxes.h"
#include "app/UiText.h"

namespace {

// Client area of a 378 x 299 window under a 4-pixel sizing frame and a 19-pixel caption.
constexpr int kClientWidth = 370;
constexpr int kClientHeight = 272;
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

// Both roles are set so that labels (WindowText) and item views such as the list box (Text) take
// the color.
void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                 const QFont& font, const QColor& color = Qt::black) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  SetTextColor(label, color);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QComboBox* AddComboBox(QWidget* parent, const char* name, int x, int y, int width,
                       const QFont& font) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  // Editable so that a code can be typed, but NoInsert keeps typed text out of the item list,
  // which ShowModel rebuilds from the model.
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setFont(font);
  box->setGeometry(x, y, width, 21);
  return box;
}

// Only a different text is written, so echoing the model back after a keystroke does not rewrite
// the field being typed in.
void SetEditText(QComboBox* box, const QString& text) {
  if (box->currentText() != text) box->setEditText(text);
}

}  // namespace

TPlantillas::TPlantillas(tz::TemplateDialogMode mode, const tz::MainState& mainState,
                         const tz::XmlDocument& doc, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      model_(mode, mainState, doc) {
  // choice_ starts as what the model holds before activation, the same choice that closing the
  // dialog returns.
  BuildLayout();
  choice_ = model_.Close();
}

TPlantillas::~TPlantillas() = default;

void TPlantillas::BuildLayout() {
  setObjectName(QStringLiteral("Plantillas"));
  setWindowTitle(QStringLiteral("Plantillas Horarias"));
  setFont(ui::DesignFont(QStringLiteral("MS Sans Serif"), 8));
  setModal(true);
  resize(kClientWidth, kClientHeight);
  move(444, 334);

  // The panel fills the dialog however it is sized; the controls keep their places.
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  draw3D4_ = new GradientPanel(kSkyBlue, QColor(0xD3, 0xE5, 0xF8), Qt::white, this);
  draw3D4_->setObjectName(QStringLiteral("Draw3D4"));
  fill->addWidget(draw3D4_);

  const QFont bold = ui::DesignFont(QStringLiteral("MS Sans Serif"), 8, true);
  const QFont plain = ui::DesignFont(QStringLiteral("MS Sans Serif"), 8);

  label9_ = AddLabel(draw3D4_, "Label9", ui::FromCore(model_.HeadingCaption()), 6, 10, bold, Qt::red);
  comboBoxValCast_ = AddComboBox(draw3D4_, "ComboBoxValCast", 205, 6, 133, bold);
  comboBoxValCast_->addItems({ui::FromCore(tz::kValencian), ui::FromCore(tz::kCastilian)});
  // This runs before the signals are connected below, so it does not reach the model.
  comboBoxValCast_->setEditText(ui::FromCore(model_.LanguageText()));

  labelPlantillas_ = AddLabel(draw3D4_, "LabelPlantillas",
                              ui::FromCore(model_.LabelPlantillasCaption()), 6, 33,
                              ui::DesignFont(QStringLiteral("Arial"), 10, true));
  labelPlantillas_->setWordWrap(true);
  labelPlantillas_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labelPlantillas_->setGeometry(6, 33, 321, 33);

  AddLabel(draw3D4_, "Label1", QStringLiteral("HORAS"), 228, 61,
           ui::DesignFont(QStringLiteral("Arial"), 12, true), kMaroon);

  comboBoxPlantilla_ = AddComboBox(draw3D4_, "ComboBoxPlantilla", 8, 80, 129, bold);
  comboBoxPlantilla_->setCompleter(nullptr);  // no auto-completion of typed codes
  QPalette yellow = comboBoxPlantilla_->palette();
  yellow.setColor(QPalette::Base, Qt::yellow);
  yellow.setColor(QPalette::Button, Qt::yellow);
  comboBoxPlantilla_->setPalette(yellow);

  AddLabel(draw3D4_, "Label3", QStringLiteral("Horario:"), 2, 105, plain);
  labelNombre_ = AddLabel(draw3D4_, "LabelNombre", QStringLiteral("-"), 2, 127, plain, kMaroon);
  labelNombre_->setWordWrap(true);
  labelNombre_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labelNombre_->setGeometry(2, 127, 162, 36);
  AddLabel(draw3D4_, "Label2", QStringLiteral("Turno:"), 2, 185, plain);
  labelTurno_ = AddLabel(draw3D4_, "LabelTurno", QStringLiteral("-"), 44, 185, plain, kMaroon);
  labelTurno_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labelTurno_->setGeometry(44, 185, 101, 23);

  listBox1_ = new QListWidget(draw3D4_);
  listBox1_->setObjectName(QStringLiteral("ListBox1"));
  listBox1_->setFont(bold);
  SetTextColor(listBox1_, Qt::blue);
  listBox1_->setGeometry(168, 80, 197, 149);

  bitBtnContinuar_ = new QPushButton(QStringLiteral("Continuar"), draw3D4_);
  bitBtnContinuar_->setObjectName(QStringLiteral("BitBtnContinuar"));
  bitBtnContinuar_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  bitBtnContinuar_->setGeometry(255, 234, 89, 25);
  bitBtnContinuar_->setDefault(true);

  if (!model_.LanguageBoxVisible()) comboBoxValCast_->hide();

  // Each keystroke or selection reaches the model through RunEvent, which then redraws the
  // widgets; ShowModel blocks these signals so that its own edits do not loop back.
  connect(comboBoxPlantilla_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    RunEvent([&] { model_.SetTemplateText(ui::ToCore(text)); });
  });
  connect(comboBoxValCast_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    RunEvent([&] { model_.SetLanguageText(ui::ToCore(text)); });
  });
  connect(bitBtnContinuar_, &QPushButton::clicked, this, &TPlantillas::Continuar);
}

void TPlantillas::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Activation runs once the dialog is up, so that its error box stands over it.
  if (!activationQueued_) {
    // The flag limits activation to the first show, so hiding and showing the dialog again does
    // not reopen the table.
    activationQueued_ = true;
    QTimer::singleShot(0, this, &TPlantillas::Activate);
  }
}

// activated_ is set and activationDone is emitted even if activation threw, because RunEvent
// catches the exception and shows it.
void TPlantillas::Activate() {
  RunEvent([this] { model_.Activate(); });
  activated_ = true;
  emit activationDone();
}

// ShowModel runs after the action whether it threw or not; on a throw it also runs before the
// error box, so the box stands over the model's current values.
template <typename Action>
void TPlantillas::RunEvent(Action action) {
  try {
    action();
  } catch (const std::exception& error) {
    ShowModel();
    ui::ShowErrorMessage(this, ui::FromCore(error.what()));
  }
  ShowModel();
}

void TPlantillas::ShowModel() {
  // The blockers keep the setEditText and setCurrentIndex calls below from feeding editTextChanged
  // back into the model.
  const QSignalBlocker blockTemplates(comboBoxPlantilla_);
  const QSignalBlocker blockLanguage(comboBoxValCast_);

  label9_->setText(ui::FromCore(model_.HeadingCaption()));
  label9_->adjustSize();
  labelPlantillas_->setText(ui::FromCore(model_.LabelPlantillasCaption()));
  comboBoxValCast_->setVisible(model_.LanguageBoxVisible());

  QStringList codes;
  for (const std::string& code : model_.TemplateCodes()) codes << ui::FromCore(code);
  QStringList shown;
  for (int i = 0; i < comboBoxPlantilla_->count(); ++i) shown << comboBoxPlantilla_->itemText(i);
  const QString templateText = ui::FromCore(model_.TemplateText());
  // The item list is rebuilt only when the codes differ, so an unchanged list is left alone while
  // the user types.
  if (shown != codes) {
    comboBoxPlantilla_->clear();
    comboBoxPlantilla_->addItems(codes);
  }
  // Typed text that matches a code also selects that item, and with repeated codes indexOf picks
  // the first; text that matches none leaves the index as it is.
  const int index = codes.indexOf(templateText);
  if (index >= 0 && comboBoxPlantilla_->currentIndex() != index)
    comboBoxPlantilla_->setCurrentIndex(index);
  // setCurrentIndex replaces the edit text with the item's text, so the model's own text is
  // written afterwards.
  SetEditText(comboBoxPlantilla_, templateText);
  SetEditText(comboBoxValCast_, ui::FromCore(model_.LanguageText()));

  labelNombre_->setText(ui::FromCore(model_.LabelNombre()));
  labelTurno_->setText(ui::FromCore(model_.LabelTurno()));
  QStringList lines;
  for (const std::string& line : model_.SessionLines()) lines << ui::FromCore(line);
  QStringList listed;
  for (int i = 0; i < listBox1_->count(); ++i) listed << listBox1_->item(i)->text();
  if (listed != lines) {
    listBox1_->clear();
    listBox1_->addItems(lines);
  }
}

// If Continue's checks throw, the error is shown and choice_ falls back to the model's unchecked
// state, but the dialog is still accepted.
void TPlantillas::Continuar() {
  try {
    choice_ = model_.Continue();
  } catch (const std::exception& error) {
    ui::ShowErrorMessage(this, ui::FromCore(error.what()));
    choice_ = model_.Close();
  }
  accept();
}

// Closing by the window button or Escape also records the model's current choice for the caller.
void TPlantillas::reject() {
  choice_ = model_.Close();
  QDialog::reject();
}
