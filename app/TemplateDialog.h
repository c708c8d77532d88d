// TemplateDialog: the "Plantillas Horarias" dialog over a TemplateModel.
//
// Shown modally by the jobs. The first showing activates the model; every
// change of either combo box's text, typing included, runs its update. An
// engine error is shown in a message box and the dialog stays open with what it
// holds. The close box does what "Continuar" (the default button) does: it
// hands back the selection, or says that the code is no template and stays
// open. The dialog has no cancel, and Escape does nothing. It opens where
// it was designed, moved only as far as it takes to be whole on the screen.
#pragma once

#include <QDialog>

#include "frontend/MainState.h"
#include "frontend/UserInterface.h"
#include "templates/TemplateModel.h"

class GradientPanel;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  TemplateDialog(tz::TemplateDialogMode mode, const tz::MainState& mainState,
                 const tz::XmlDocument& doc, QWidget* owner = nullptr);
  ~TemplateDialog() override;

  // The selection handed back when the dialog closed (however it was closed).
  const tz::TemplateChoice& Choice() const { return choice_; }
  bool Activated() const { return activated_; }
  const tz::TemplateModel& Model() const { return model_; }

 signals:
  void activationDone();

 public slots:
  void Continuar();
  void reject() override;  // the close box: Continuar

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;  // Escape does nothing

 private:
  void BuildLayout();
  void Activate();
  // Runs one event on the model, showing its error, then shows the model.
  template <typename Action>
  void RunEvent(Action action);
  void ShowModel();

  tz::TemplateModel model_;
  tz::TemplateChoice choice_;
  bool activationQueued_ = false;
  bool activated_ = false;

  GradientPanel* panel_ = nullptr;
  QLabel* heading_ = nullptr;
  QComboBox* languageBox_ = nullptr;
  QLabel* instructions_ = nullptr;
  QComboBox* templateBox_ = nullptr;
  QLabel* descriptionLabel_ = nullptr;
  QLabel* shiftLabel_ = nullptr;
  QListWidget* sessionList_ = nullptr;
  QPushButton* continueButton_ = nullptr;
};
