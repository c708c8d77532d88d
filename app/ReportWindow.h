// ReportWindow: a finished run's report in a resizable window of its own — the
// facts of the run, the rows written per table, and what was left out, written
// incomplete or stored changed, grouped by reason with their counts, each
// group opening to its items. "Guardar…" writes the same file as the batch
// tool's --report.
//
// A group's items are put in the tree when it is first opened: a large school
// leaves out tens of thousands of sessions nobody opens.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "jobs/ReportModel.h"

class QTreeWidget;
class QTreeWidgetItem;

class ReportWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ReportWindow(std::shared_ptr<const tz::ReportModel> model, QWidget* parent = nullptr);

  const tz::ReportModel& Model() const { return *model_; }

  // "Guardar…": asks where, in a file dialog that starts in the home folder,
  // and writes the report there; false when cancelled or not written (then
  // the error was shown).
  bool Save();
  // Writes the report to `file`, showing the error when it cannot.
  bool SaveTo(const QString& file);

 protected:
  void showEvent(QShowEvent* event) override;  // kept inside the screen

 private:
  void FillGroup(QTreeWidgetItem* item);

  std::shared_ptr<const tz::ReportModel> model_;
  QTreeWidget* groups_ = nullptr;
  bool placedOnScreen_ = false;
};

namespace ui {

// The "Proceso finalizado" box of a run with a report to look at: "Aceptar"
// and "Ver informe…" beside it. True when the report is asked for.
bool OfferReport(QWidget* parent, const QString& text);

}  // namespace ui
