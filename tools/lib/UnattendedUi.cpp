#include "tools/lib/UnattendedUi.h"

#include <utility>

#include "templates/TemplateModel.h"

namespace tz::tools {

UnattendedUi::UnattendedUi(std::filesystem::path document, std::optional<std::string> templateCode)
    : document_(std::move(document)), templateCode_(std::move(templateCode)) {}

bool UnattendedUi::Confirm(Question question, const std::string& text) {
  questions.push_back(text);
  // Yes only to removing idle groups and teachers; No to every template and to another template.
  return question == Question::IdleRemoval;
}

TemplateChoice UnattendedUi::RunTemplateDialog(TemplateDialogMode mode, const MainState& state,
                                               const XmlDocument& doc) {
  const bool typeCode = mode == TemplateDialogMode::ItacaToZarbo && templateCode_.has_value();
  return RunTemplateDialogUnattended(mode, state, doc, *this,
                                     typeCode ? templateCode_ : std::nullopt, std::nullopt);
}

}  // namespace tz::tools
