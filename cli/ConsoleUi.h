// ConsoleUi: the user of the batch tool, answering from its command line.
//
// The document is chosen up front; the template dialog runs unattended with
// the code given (or the one it pre-selects); each question is answered as the
// options say and printed with the answer taken. Messages go to standard
// output and errors to standard error, converted to UTF-8.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "frontend/UserInterface.h"

namespace tz::cli {

struct ConsoleAnswers {
  std::filesystem::path document;
  std::optional<std::string> templateCode;  // Windows-1252, as if typed in the dialog
  bool allTemplates = false;                // "Sí" to the templates question
  bool removeIdle = true;                   // "Sí" to the idle groups and teachers question
};

class ConsoleUi : public UserInterface {
 public:
  ConsoleUi(ConsoleAnswers answers, std::ostream& out, std::ostream& err);

  std::optional<std::filesystem::path> ChooseXmlFile() override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool Confirm(Question question, const std::string& text) override;
  TemplateChoice RunTemplateDialog(TemplateDialogMode mode, const MainState& state,
                                   const XmlDocument& doc) override;
  void SetWaitCursor(bool) override {}

  // The template given is not one of the document's: wrong usage, not a failure.
  bool TemplateRefused() const { return templateRefused_; }

 private:
  void Print(std::ostream& stream, const std::string& text);

  ConsoleAnswers answers_;
  std::ostream& out_;
  std::ostream& err_;
  bool templateRefused_ = false;
};

}  // namespace tz::cli
