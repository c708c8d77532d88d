// UnattendedUi: the user of a run nobody watches (benchmarks, the demo).
//
// Chooses the given document, takes a template through the dialog model
// (the first one, or a given code), answers No to the several-templates
// question (only the chosen template's data) and Yes to the removal of idle
// groups and teachers, and keeps every text it was shown.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/UserInterface.h"

namespace tz::tools {

class UnattendedUi : public UserInterface {
 public:
  explicit UnattendedUi(std::filesystem::path document,
                        std::optional<std::string> templateCode = {});

  std::optional<std::filesystem::path> ChooseXmlFile() override { return document_; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  bool Confirm(Question question, const std::string& text) override;
  TemplateChoice RunTemplateDialog(TemplateDialogMode mode, const MainState& state,
                                   const XmlDocument& doc) override;
  void SetWaitCursor(bool) override {}

  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<std::string> questions;

 private:
  std::filesystem::path document_;
  std::optional<std::string> templateCode_;
};

}  // namespace tz::tools
