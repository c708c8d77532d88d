#include "templates/TemplateModel.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "itaca/Itaca.h"
#include "text/TextHelpers.h"
#include "zarbowin/WorkDirectory.h"
#include "os/PathText.h"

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

void AddOnce(std::vector<std::string>& codes, std::string code) {
  if (code.empty() || std::find(codes.begin(), codes.end(), code) != codes.end()) return;
  codes.push_back(std::move(code));
}

std::vector<std::string> SessionTemplateCodes(const XmlDocument& doc) {
  std::vector<std::string> codes;
  for (const XmlElement& element : doc.SelectNodes(itaca::kTemplateSessions))
    AddOnce(codes, Trimmed(element, "plantilla"));
  return codes;
}

std::string Listed(const std::vector<std::string>& codes) {
  std::string listed;
  for (const std::string& each : codes) listed += (listed.empty() ? "'" : ", '") + each + "'";
  return listed;
}

}  // namespace

std::vector<std::string> TemplateCodesOf(const XmlDocument& doc) {
  // Every element is listed, a repeated code too: the dialog shows the document as it is.
  std::vector<std::string> codes;
  for (const XmlElement& element : doc.SelectNodes(itaca::kTemplates))
    if (std::string code = Trimmed(element, "codigo"); !code.empty())
      codes.push_back(std::move(code));
  return codes.empty() ? SessionTemplateCodes(doc) : codes;
}

void CheckDocumentHasTemplates(const XmlDocument& doc, const std::filesystem::path& file) {
  if (!TemplateCodesOf(doc).empty()) return;
  throw NoTemplateError(
      "El documento " + PathText(file) +
      " no tiene ninguna plantilla horaria (plantilla_horario), ni sesiones (sesion_horario) "
      "que nombren una: sin ella no hay horas en las que poner el horario. No se ha cambiado "
      "nada. Exporte de nuevo desde ITACA el horario del centro con sus plantillas horarias.");
}

void CheckTemplateInDocument(const XmlDocument& doc, const std::string& code,
                             const std::filesystem::path& file) {
  // The templates, and the codes that sessions give when a template element is missing.
  std::vector<std::string> known;
  for (std::string& each : TemplateCodesOf(doc)) AddOnce(known, std::move(each));
  for (std::string& each : SessionTemplateCodes(doc)) AddOnce(known, std::move(each));
  if (!code.empty() && std::find(known.begin(), known.end(), code) != known.end()) return;
  const std::string listed =
      known.empty() ? std::string("El documento no tiene plantillas horarias.")
                    : "Las plantillas del documento son: " + Listed(known) + ".";
  if (code.empty())
    throw UnknownTemplateError("No se ha elegido ninguna plantilla horaria del documento "_cp1252 +
                               PathText(file) + ". " + listed);
  throw UnknownTemplateError("La plantilla horaria '" + code + "' no está en el documento "_cp1252 +
                             PathText(file) + ". " + listed);
}

std::string SessionLine(const std::string& order, const std::string& start,
                        const std::string& end) {
  const std::string orderPart = order.size() == 1 ? " " + order : LeftChars(order, 3);
  return orderPart + " de " + start + " a " + end;
}

TemplateModel::TemplateModel(TemplateDialogMode mode, const MainState& mainState,
                             const XmlDocument& doc)
    : mode_(mode), mainState_(mainState), doc_(doc) {}

TemplateModel::~TemplateModel() = default;

std::string TemplateModel::HeadingCaption() const {
  return mode_ == TemplateDialogMode::ZarboToItaca ? "EXPORTACIÓN A ITACA"_cp1252
                                                   : "Recoger Textos en: -------------->";
}

std::string TemplateModel::LabelPlantillasCaption() const {
  return mode_ == TemplateDialogMode::ZarboToItaca
             ? "Seleccione la Plantilla Horaria que quiere aplicar para Exportar su Horario a "
               "ITACA."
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

  if (std::vector<std::string> codes = TemplateCodesOf(doc_); !codes.empty())
    codes_ = std::move(codes);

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

  // A code typed with blanks around it is the code.
  const std::string code = TrimControls(templateText_);
  const char* description = languageText_ == kValencian ? "descripcion_val" : "descripcion_cas";
  for (const XmlElement& element : doc_.SelectNodes(itaca::kTemplates)) {
    if (Trimmed(element, "codigo") != code) continue;
    labelNombre_ = Trimmed(element, description);
    labelTurno_ = Trimmed(element, "turno");
  }

  sessionLines_.clear();
  for (const XmlElement& session : doc_.SelectNodes(itaca::kTemplateSessions)) {
    if (Trimmed(session, "plantilla") != code) continue;
    if (Trimmed(session, "dia_semana") != "L") continue;
    InsertSorted(sessionLines_,
                 SessionLine(Trimmed(session, "sesion_orden"), Trimmed(session, "hora_desde"),
                             Trimmed(session, "hora_hasta")));
  }
}

TemplateChoice TemplateModel::Continue() {
  if (documentRead_)
    CheckTemplateInDocument(doc_, TrimControls(templateText_), mainState_.XmlFileName);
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
  try {
    choice = model.Continue();
  } catch (const UnknownTemplateError&) {
    throw;  // nobody to choose again: the run ends with the message
  } catch (const std::exception& e) {
    ui.ShowError(e.what());
  }
  return choice;
}

}  // namespace tz
