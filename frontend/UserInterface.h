// UserInterface: every interaction the jobs need, so that the same drivers run
// in the desktop program, in the batch tool and in tests.
//
// Texts are Windows-1252. Message lines are separated by "\r\n".
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/MainState.h"

namespace tz {

class ReportModel;  // jobs/ReportModel.h, for the front ends that show it
class XmlDocument;

// The template dialog's Tag: which job opened it.
enum class TemplateDialogMode { ItacaToZarbo = 0, ZarboToItaca = 2 };

// What a confirmation asks. Front ends show the question's text; a user that
// answers without reading (the batch tool, the unattended runs) answers by this.
enum class Question {
  TemplateScope,  // take the sessions of every template, not only the chosen one?
  IdleRemoval,    // remove the groups and teachers without classes in the template?
  OtherTemplate   // export with a template other than the one DIASHORAST was built for?
};

// What the template dialog hands back when it closes (however it was closed).
struct TemplateChoice {
  std::string TemplateCode;
  std::string TemplateShift;
  std::string Language;                   // text of the dialog's ComboBoxValCast
  std::vector<TemplateSession> Sessions;  // what ListBox1 lists, in its order
};

// A finished run's report as ShowFinished gets it. Counting is cheap; the model
// names every element, so it is built only by a front end that shows it.
struct FinishedReport {
  long notices = 0;  // entries left out, written incomplete or stored changed
  std::function<std::shared_ptr<const ReportModel>()> model;  // empty: the run keeps no report
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // OpenDialogXML (title "Archivo XML", filter "*.xml|*.xml", default extension
  // "xml"): the confirmed path, or nothing when the user cancels.
  virtual std::optional<std::filesystem::path> ChooseXmlFile() = 0;

  // A plain message box: title "DozadEravevUvadu", one button "Aceptar".
  virtual void ShowMessage(const std::string& text) = 0;
  // The end of a finished run: `text` ("Proceso finalizado") as ShowMessage
  // shows it, with the run's report to be looked at on demand (FinishedReport).
  virtual void ShowFinished(const std::string& text, const FinishedReport& report) {
    (void)report;
    ShowMessage(text);
  }
  // The message of a failed operation, shown like the platform's error box.
  virtual void ShowError(const std::string& text) = 0;

  // Confirmation box titled "Confirmación" with "&Si" and "&No" showing
  // `text`, which asks `question`: true for Sí.
  virtual bool Confirm(Question question, const std::string& text) = 0;

  // Shows the template dialog modally in `mode` over the main window's state
  // and the job's loaded document (read, not kept, by the dialog).
  virtual TemplateChoice RunTemplateDialog(TemplateDialogMode mode, const MainState& state,
                                           const XmlDocument& doc) = 0;

  virtual void SetWaitCursor(bool on) = 0;
};

}  // namespace tz
