#include "templates/TemplateModel.h"

#include <algorithm>
#include <exception>

#include "data/Itaca.h"
#include "data/TextHelpers.h"
#include "data/WorkDirectory.h"

namespace tz {
namespace {

bool LessIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return LowerAscii(a) < LowerAscii(b);
}

// The list box keeps its lines sorted as they arrive; equal lines keep their arrival order.
void InsertSorted(std::vector<std::string>& lines, std::string line) {
  const auto at = std::upper_bound(lines.begin(), lines.end(), line, LessIgnoringAsciiCase);
  lines.insert(at, std::move(line));
}

std::string Trimmed(const XmlElement& element, const char* name) {
  return TrimControls(element.Attribute(name));
}

}  // namespace

std::string SessionLine(const std::string& order, const std::string& start, const std::string& end) {
  const std::string orderPart = order.size() == 1 ? " " + order : LeftChars(order, 3);
  return orderPart + " de " + start + " a " + end;
}

TemplateModel::TemplateModel(TemplateDialogMode mode, const MainState& mainState,
                             const XmlDocument& doc)
    : mode_(mode), mainState_(mainState), doc_(doc) {}

TemplateModel::~TemplateModel() = default;

std::string TemplateModel::HeadingCaption() const {
  return mode_ == TemplateDialogMode::ZarboToItaca ? "EXPORTACIÓN A ITACA"
                                                   : "Recoger Textos en: -------------->";
}

std::string TemplateModel::LabelPlantillasCaption() const {
  return mode_ == TemplateDialogMode::ZarboToItaca
             ? "Seleccione la Plantilla Horaria que quiere aplicar para Exportar su Horario a ITACA."
             : "Seleccione la Plantilla Horaria que quiere aplicar a su Horario en Zarbowin.";
}

void TemplateModel::Activate() {
  if (mode_ == TemplateDialogMode::ZarboToItaca) {
    // The export starts from the template that the last import recorded.
    diasHoras_.reset();
    DbfTable table;
    table.Open(FindFileNoCase(mainState_.WorkDir, "DIASHORAST.DBF"), OpenMode::Exclusive);
    table.First();
    templateCode_ = table.Eof() ? std::string() : table.GetText("PLANTILLA");
    diasHoras_.emplace(std::move(table));
  }

  languageText_ = mainState_.TextLanguage;
  documentRead_ = true;

  const std::vector<XmlElement> templates = doc_.SelectNodes(itaca::kTemplates);
  if (!templates.empty()) {
    codes_.clear();
    for (const XmlElement& element : templates) codes_.push_back(Trimmed(element, "codigo"));
  }

  if (mode_ == TemplateDialogMode::ZarboToItaca)
    templateText_ = templateCode_;
  else if (!codes_.empty())
    templateText_ = codes_.front();

  UpdateSelection();
}

void TemplateModel::SetTemplateText(const std::string& text) {
  templateText_ = text;
  UpdateSelection();
}

void TemplateModel::SetLanguageText(const std::string& text) {
  languageText_ = text;
  UpdateSelection();
}

void TemplateModel::UpdateSelection() {
  labelNombre_ = "-";
  labelTurno_ = "-";
  if (!documentRead_) return;  // activation failed before it reached the document

  const std::vector<XmlElement> templates = doc_.SelectNodes(itaca::kTemplates);
  if (templates.size() >= 2) {
    const char* description = languageText_ == kValencian ? "descripcion_val" : "descripcion_cas";
    for (const XmlElement& element : templates) {
      if (Trimmed(element, "codigo") != templateText_) continue;
      labelNombre_ = Trimmed(element, description);
      labelTurno_ = Trimmed(element, "turno");
    }
  }

  const std::vector<XmlElement> sessions = doc_.SelectNodes(itaca::kTemplateSessions);
  if (sessions.size() >= 2) {
    sessionLines_.clear();
    for (const XmlElement& session : sessions) {
      if (Trimmed(session, "plantilla") != templateText_) continue;
      if (Trimmed(session, "dia_semana") != "L") continue;
      InsertSorted(sessionLines_,
                   SessionLine(Trimmed(session, "sesion_orden"), Trimmed(session, "hora_desde"),
                               Trimmed(session, "hora_hasta")));
    }
  }
}

TemplateChoice TemplateModel::Continue() {
  if (diasHoras_) {
    diasHoras_->Close();
    diasHoras_.reset();
  }
  templateCode_ = TrimControls(templateText_);
  return Close();
}

TemplateChoice TemplateModel::Close() const {
  TemplateChoice choice;
  choice.TemplateCode = TrimControls(templateText_);
  choice.TemplateShift = labelTurno_;
  choice.Language = languageText_;
  choice.SessionLines = sessionLines_;
  return choice;
}

TemplateChoice RunTemplateDialogUnattended(TemplateDialogMode mode, const MainState& state,
                                           const XmlDocument& doc, UserInterface& ui,
                                           const std::optional<std::string>& typedTemplate,
                                           const std::optional<std::string>& typedLanguage) {
  TemplateModel model(mode, state, doc);
  // Each event that fails is reported and abandoned, as the dialog does; the
  // next event still runs on what the model holds.
  const auto event = [&ui](auto&& action) {
    try {
      action();
    } catch (const std::exception& e) {
      ui.ShowError(e.what());
    }
  };
  event([&] { model.Activate(); });
  if (typedTemplate) event([&] { model.SetTemplateText(*typedTemplate); });
  if (typedLanguage) event([&] { model.SetLanguageText(*typedLanguage); });
  TemplateChoice choice = model.Close();
  event([&] { choice = model.Continue(); });
  return choice;
}

}  // namespace tz
