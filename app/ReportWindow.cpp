/*
 * Builds the report window from a shared, read-only ReportModel. The constructor lays out the
 * facts form, the row counts per table and the tree of reasons; a group's items are added only
 * when FillGroup runs on its first expansion. The model is kept for the window's whole life
 * because FillGroup and SaveTo read it long after construction. Save asks for a file name and
 * hands it to SaveTo, and OfferReport is the separate box that lets the caller decide whether to
 * open this window.
 */
#include "app/ReportWindow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <utility>

#include "app/MessageBoxes.h"
#include "app/ScreenFit.h"
#include "app/UiText.h"

namespace {

// Only group nodes carry this value; headings and item nodes lack it, which is how FillGroup tells
// them apart.
constexpr int kGroupRole = Qt::UserRole;  // a reason's node: its group's index in the model

}  // namespace

ReportWindow::ReportWindow(std::shared_ptr<const tz::ReportModel> model, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      model_(std::move(model)) {
  setObjectName(QStringLiteral("ReportWindow"));
  // An empty model title falls back to "Informe".
  setWindowTitle(model_->Title().empty() ? QStringLiteral("Informe")
                                         : ui::FromCore(model_->Title()));
  setSizeGripEnabled(true);

  auto* facts = new QFormLayout;
  facts->setObjectName(QStringLiteral("ReportFacts"));
  facts->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  for (const auto& [label, value] : model_->Facts()) {
    auto* text = new QLabel(ui::FromCore(value));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    facts->addRow(ui::FromCore(label) + QLatin1Char(':'), text);
  }

  auto* rows = new QTreeWidget;
  rows->setObjectName(QStringLiteral("ReportRows"));
  rows->setRootIsDecorated(false);
  rows->setHeaderLabels({QStringLiteral("Tabla"), QStringLiteral("Filas escritas")});
  for (const auto& [table, count] : model_->Rows()) {
    // Column 1, the count, is right-aligned so the figures line up.
    auto* item = new QTreeWidgetItem(rows, {ui::FromCore(table), QString::number(count)});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  rows->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

  groups_ = new QTreeWidget;
  groups_->setObjectName(QStringLiteral("ReportGroups"));
  groups_->setHeaderLabel(QStringLiteral("Lo que no se ha pasado tal cual, por motivo"));
  groups_->setUniformRowHeights(true);  // tens of thousands of items scroll smoothly
  // Long items are scrolled to, not cut short.
  groups_->header()->setStretchLastSection(false);
  groups_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  using Kind = tz::RunReport::Kind;
  // Headings come in this fixed order, each with its count; for each kind the whole group list is
  // scanned, only that kind's groups are taken, and each keeps its index in the model.
  for (Kind kind : {Kind::LeftOut, Kind::Incomplete, Kind::Changed}) {
    auto* heading =
        new QTreeWidgetItem(groups_, {ui::FromCore(tz::KindLine(kind, model_->Count(kind)))});
    const auto& all = model_->Groups();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].kind != kind) continue;
      auto* group = new QTreeWidgetItem(heading, {ui::FromCore(tz::GroupLine(all[i]))});
      group->setData(0, kGroupRole, static_cast<qulonglong>(i));
      // Forces the expand arrow on a group that has no children yet, so the user can open it and
      // so trigger FillGroup.
      group->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    heading->setExpanded(true);
  }
  // Connected after the headings were expanded; headings carry no group index, so FillGroup would
  // ignore them anyway.
  connect(groups_, &QTreeWidget::itemExpanded, this, &ReportWindow::FillGroup);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(rows);
  splitter->addWidget(groups_);
  // Extra width goes to the reason tree; 200 and 500 are only the starting split.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 500});

  auto* save = new QPushButton(QStringLiteral("Guardar…"));
  save->setObjectName(QStringLiteral("ReportSave"));
  save->setToolTip(QStringLiteral("Guarda el informe en un archivo de texto, como "
                                  "«transzarbo --report»"));
  auto* close = new QPushButton(QStringLiteral("Cerrar"));
  close->setObjectName(QStringLiteral("ReportClose"));
  close->setDefault(true);
  connect(save, &QPushButton::clicked, this, &ReportWindow::Save);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save);
  buttons->addStretch(1);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(facts);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);
  resize(760, 520);
}

void ReportWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first showing is adjusted, so a window the user has moved is not pushed back when it
  // is shown again.
  if (placedOnScreen_) return;
  placedOnScreen_ = true;
  // Placed over its parent, it may hang off a small screen: brought inside once its frame is known.
  QTimer::singleShot(0, this, [this] { ui::KeepOnScreen(*this); });
}

void ReportWindow::FillGroup(QTreeWidgetItem* item) {
  const QVariant index = item->data(0, kGroupRole);
  // Returns for nodes without an index and for a group already filled, so reopening a group does
  // not add its items twice.
  if (!index.isValid() || item->childCount() > 0) return;
  const auto& group = model_->Groups()[index.toULongLong()];
  QList<QTreeWidgetItem*> children;
  children.reserve(static_cast<qsizetype>(group.items.size()));
  for (const std::string& text : group.items)
    children.push_back(new QTreeWidgetItem({ui::FromCore(text)}));
  item->addChildren(children);
}

bool ReportWindow::Save() {
  QFileDialog dialog(this, QStringLiteral("Guardar el informe"));
  dialog.setObjectName(QStringLiteral("SaveDialogReport"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("Texto (*.txt)"), QStringLiteral("Todos (*)")});
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setDirectory(QDir::homePath());
  dialog.selectFile(QStringLiteral("informe.txt"));
  dialog.setViewMode(QFileDialog::Detail);
  dialog.resize(760, 460);
  // The view exists only when Qt draws its own dialog; with a native dialog none is found and this
  // step is skipped.
  if (auto* view = dialog.findChild<QTreeView*>()) view->header()->resizeSection(0, 380);
  // Cancelling, or accepting with no file, returns false without writing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  return SaveTo(dialog.selectedFiles().first());
}

bool ReportWindow::SaveTo(const QString& file) {
  try {
    // The name goes through QFile::encodeName, the local file-system encoding, before it becomes a
    // std::filesystem path.
    tz::WriteReportFile(*model_, std::filesystem::path(QFile::encodeName(file).toStdString()));
    return true;
  } catch (const std::exception& error) {
    // Any std::exception from the writer becomes an error box and a false result; nothing is
    // rethrown.
    ui::ShowErrorMessage(this, ui::FromCore(error.what()));
    return false;
  }
}

namespace ui {

bool OfferReport(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::NoButton, parent);
  QPushButton* ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
  QPushButton* report = box.addButton(QStringLiteral("Ver informe…"), QMessageBox::ActionRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  // Enter and Escape mean "Aceptar"; the result is true only when "Ver informe…" ended the box.
  return box.clickedButton() == report;
}

}  // namespace ui
