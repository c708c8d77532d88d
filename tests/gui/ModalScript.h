// ModalScript: answers the real modal dialogs of the program while a test
// clicks its buttons, and records what each one said, in order.
//
//   ModalScript script;
//   script.files.push_back("/tmp/x/centro.xml");   // the file dialog's answer
//   script.confirmations.push_back(true);           // "&Si"
//   QTest::mouseClick(button, Qt::LeftButton);      // returns after the job
//   QCOMPARE(script.log.last(), "message: Proceso finalizado");
//
// Log entries: "file: <answer>", "message: <text>", "error: <text>",
// "confirm: <text>", "template: <mode>", "report: <title>", "saved: <file>",
// "unknown: <class>".
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <deque>
#include <functional>
#include <optional>

#include "app/ReportWindow.h"
#include "app/TemplateDialog.h"

class ModalScript : public QObject {
 public:
  // Answers of the file dialog; nothing = Cancel. Without an answer left: Cancel.
  std::deque<std::optional<QString>> files;
  // Answers of the confirmations (true = "&Si"). Without an answer left: "&No".
  std::deque<bool> confirmations;
  // Runs on the template dialog once it is activated, before the dialog is
  // closed by "Continuar" (or by its close box when closeBox is set).
  std::function<void(TemplateDialog&)> templateDialog;
  bool closeTemplateWithCloseBox = false;
  // "Ver informe…" rather than "Aceptar" in the "Proceso finalizado" box.
  bool openReport = false;
  // Runs on the report window when it opens; it is then closed by "Cerrar",
  // after "Guardar…" has saved it as saveReportAs when that is set.
  std::function<void(ReportWindow&)> reportWindow;
  std::optional<QString> saveReportAs;

  QStringList log;

  ModalScript() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

 private:
  void Poll() {
    if (trace_ && log.size() != traced_) {
      for (; traced_ < log.size(); ++traced_) qInfo("modal: %s", qPrintable(log[traced_]));
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (modal == answered_.data()) {
      // The dialog loads its folder in the background and may take the typed
      // name back when it arrives; type it again until the dialog is gone.
      if (auto* fileDialog = qobject_cast<QFileDialog*>(modal); fileDialog && fileAnswer_)
        TypeFileName(fileDialog);
      return;
    }
    if (auto* dialog = qobject_cast<TemplateDialog*>(modal)) {
      if (!dialog->Activated()) return;  // its activation has not run yet
      Done(modal);
      log << QStringLiteral("template: %1").arg(static_cast<int>(dialog->Model().Mode()));
      if (templateDialog) templateDialog(*dialog);
      if (closeTemplateWithCloseBox)
        dialog->close();
      else
        dialog->findChild<QPushButton*>(QStringLiteral("BitBtnContinuar"))->click();
    } else if (auto* report = qobject_cast<ReportWindow*>(modal)) {
      AnswerReport(*report);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      Done(modal);
      AnswerBox(*box);
    } else if (auto* fileDialog = qobject_cast<QFileDialog*>(modal)) {
      Done(modal);
      std::optional<QString> answer;
      if (!files.empty()) {
        answer = files.front();
        files.pop_front();
      }
      log << QStringLiteral("file: %1").arg(answer.value_or(QStringLiteral("(cancel)")));
      lastFileDialogTitle = fileDialog->windowTitle();
      lastFileDialogFilters = fileDialog->nameFilters();
      lastFileDialogSuffix = fileDialog->defaultSuffix();
      lastFileDialogFolder = fileDialog->directory().absolutePath();
      auto* view = fileDialog->findChild<QTreeView*>();
      lastFileDialogNameWidth = view ? view->header()->sectionSize(0) : 0;
      lastFileDialogButtons.clear();
      for (auto* b : fileDialog->findChildren<QPushButton*>()) lastFileDialogButtons << b->text();
      savePending_ = false;
      if (answer) {
        fileAnswer_ = *answer;
        TypeFileName(fileDialog);
      } else {
        fileDialog->reject();
      }
    } else {
      Done(modal);
      log << QStringLiteral("unknown: %1")
                 .arg(QString::fromLatin1(modal->metaObject()->className()));
      modal->close();
    }
  }

  // The report window stays up while its save dialog runs over it, so it is
  // answered in steps: looked at, saved, closed.
  void AnswerReport(ReportWindow& report) {
    if (&report != reportSeen_.data()) {
      reportSeen_ = &report;
      log << QStringLiteral("report: %1").arg(report.windowTitle());
      if (reportWindow) reportWindow(report);
      if (saveReportAs) {
        files.push_front(*saveReportAs);
        log << QStringLiteral("saved: %1").arg(*saveReportAs);
        saveReportAs.reset();
        // Clicked from the event loop: the save dialog must not open inside this poll.
        QMetaObject::invokeMethod(report.findChild<QPushButton*>(QStringLiteral("ReportSave")),
                                  &QPushButton::click, Qt::QueuedConnection);
        savePending_ = true;
        return;
      }
    }
    if (savePending_) return;
    Done(&report);
    report.findChild<QPushButton*>(QStringLiteral("ReportClose"))->click();
  }

  void TypeFileName(QFileDialog* dialog) {
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      edit->setText(*fileAnswer_);
    else
      dialog->selectFile(*fileAnswer_);
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button
  }

  void AnswerBox(QMessageBox& box) {
    QStringList buttons;
    for (QAbstractButton* b : box.buttons()) buttons << b->text();
    if (box.windowTitle() == QStringLiteral("Confirmación")) {
      log << QStringLiteral("confirm: %1").arg(box.text());
      lastConfirmButtons = buttons;
      const bool yes = !confirmations.empty() && confirmations.front();
      if (!confirmations.empty()) confirmations.pop_front();
      Click(box, yes ? QStringLiteral("&Si") : QStringLiteral("&No"));
      return;
    }
    const bool error = box.icon() == QMessageBox::Critical;
    log << QStringLiteral("%1: %2").arg(error ? "error" : "message", box.text());
    lastBoxTitle = box.windowTitle();
    lastBoxButtons = buttons;
    const QString report = QStringLiteral("Ver informe…");
    Click(box, openReport && buttons.contains(report) ? report : QStringLiteral("Aceptar"));
  }

  static void Click(QMessageBox& box, const QString& text) {
    for (QAbstractButton* b : box.buttons())
      if (b->text() == text) return b->click();
    box.close();
  }

  void Done(QWidget* modal) {
    answered_ = modal;
    fileAnswer_.reset();
  }

 public:
  QString lastBoxTitle;
  QStringList lastBoxButtons;
  QStringList lastConfirmButtons;
  QString lastFileDialogTitle;
  QStringList lastFileDialogFilters;
  QString lastFileDialogSuffix;
  QString lastFileDialogFolder;
  int lastFileDialogNameWidth = 0;  // of the name column in the detail view
  QStringList lastFileDialogButtons;

 private:
  QTimer timer_;
  QPointer<QWidget> answered_;
  QPointer<ReportWindow> reportSeen_;
  bool savePending_ = false;  // the report's save dialog is yet to come
  std::optional<QString> fileAnswer_;
  // TZ_MODAL_TRACE=1 prints every answered dialog, to see where a test waits.
  bool trace_ = qEnvironmentVariableIsSet("TZ_MODAL_TRACE");
  qsizetype traced_ = 0;
};
