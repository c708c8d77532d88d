// TemplateDialog: the "Plantillas Horarias" dialog (the design's TPlantillas) over a TemplateModel.
//
// Shown modally by the jobs. Once it is up it activates the model; every
// change of either combo box's text, typing included, runs its update. An
// engine error is shown in a message box and the dialog stays open with what
// it holds. The close box does what "Continuar" (the default button, so Enter
// presses it) does: it hands back the selection, or says that the code is no
// template and stays open. Escape does nothing: the dialog has no cancel.
#pragma once

#include <windows.h>

#include "frontend/MainState.h"
#include "frontend/UserInterface.h"
#include "xml/XmlDocument.h"
#include "templates/TemplateModel.h"
#include "winapp/Layout.h"

namespace win {

class TemplateDialog {
 public:
  TemplateDialog(tz::TemplateDialogMode mode, const tz::MainState& mainState,
              const tz::XmlDocument& document);
  TemplateDialog(const TemplateDialog&) = delete;
  TemplateDialog& operator=(const TemplateDialog&) = delete;

  // Runs the dialog over `owner` until it closes; the selection it ended with.
  tz::TemplateChoice ShowModal(HWND owner);

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildControls();
  void PlaceWindow();
  // Runs one event on the model, showing its error, then shows the model.
  template <typename Action>
  void RunEvent(Action action);
  void ShowModel();
  void ComboChanged(HWND combo, WORD notification);
  void Continuar();

  tz::TemplateModel model_;
  tz::TemplateChoice choice_;
  Layout layout_;
  bool showingModel_ = false;  // changes made by ShowModel are not the user's

  HWND dialog_ = nullptr;
  HWND draw3D4_ = nullptr;
  HWND label9_ = nullptr;
  HWND comboBoxValCast_ = nullptr;
  HWND labelPlantillas_ = nullptr;
  HWND comboBoxPlantilla_ = nullptr;
  HWND labelNombre_ = nullptr;
  HWND labelTurno_ = nullptr;
  HWND listBox1_ = nullptr;
  HWND bitBtnContinuar_ = nullptr;
};

}  // namespace win
