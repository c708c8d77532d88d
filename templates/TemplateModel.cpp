/*
 * Holds the template dialog's state and the checks on a chosen ITACA template, apart from any
 * widgets. Activate reads the document's codes and, when exporting, the code last recorded in the
 * DiasHorasT table, which it keeps open exclusively. SetTemplateText and SetLanguageText recompute
 * the name, shift and Monday sessions through UpdateSelection. Continue checks the code and
 * sessions and returns the choice, while Close returns the current state unchecked.
 * RunTemplateDialogUnattended drives the same sequence without a dialog.
 */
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
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

bool LessIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return LowerAscii(a) < LowerAscii(b);
}

// The list box keeps its lines sorted as they arrive; equal lines keep their arrival order.
void InsertSorted(std::vector<TemplateSession>& sessions, TemplateSession session) {
  const auto at = std::upper_bound(sessions.begin(), sessions.end(), session,
                                   [](const TemplateSession& a, const TemplateSession& b) {
                                     return LessIgnoringAsciiCase(SessionLine(a), SessionLine(b));
                                   });
  sessions.insert(at, std::move(session));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only the shape is checked: '25:99' passes, while '8:05' fails.
bool IsClockTime(const std::string& text) {
  return text.size() == 5 && IsDigit(text[0]) && IsDigit(text[1]) && text[2] == ':' &&
         IsDigit(text[3]) && IsDigit(text[4]);
}

std::string Trimmed(const XmlElement& element, const char* name) {
  return TrimControls(element.Attribute(name));
}

// Empty codes and repeats are dropped, and codes keep the order in which they were first seen.
void AddOnce(std::vector<std::string>& codes, std::string code) {
  if (code.empty() || std::find(codes.begin(), codes.end(), code) != codes.end()) return;
  codes.push_back(std::move(code));
}

// Template codes named by sessions, used when the document has no template elements.
std::vector<std::string> SessionTemplateCodes(const XmlDocument& doc) {
  std::vector<std::string> codes;
  for (const XmlElement& element : doc.SelectNodes(itaca::kTemplateSessions))
    AddOnce(codes, Trimmed(element, "plantilla"));
  return codes;
}

// Example: {A, B} gives 'A', 'B', with each code in quotes.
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
  // Session codes are a fallback used only when no template element has a non-empty code, and
  // unlike template codes they are deduplicated.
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
  // The union of both sources, deduplicated, so a code that only sessions name is still accepted.
  for (std::string& each : TemplateCodesOf(doc)) AddOnce(known, std::move(each));
  for (std::string& each : SessionTemplateCodes(doc)) AddOnce(known, std::move(each));
  // An empty code cannot match, since AddOnce keeps no empty entries, so it gets its own message
  // below.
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

std::string SessionLine(const TemplateSession& session) {
  const std::string& order = session.Order;
  // A one-character order gets a leading space so that '1' and '10' line up, and longer orders are
  // cut to three characters. Example: order '3' from 08:00 to 08:55 gives ' 3 de 08:00 a 08:55'.
  const std::string orderPart = order.size() == 1 ? " " + order : LeftChars(order, 3);
  return orderPart + " de " + session.Start + " a " + session.End;
}

void CheckSessionFitsTimeSlots(const TemplateSession& session, const std::string& templateCode) {
  // Named as the user knows it: the dialog lists Monday's sessions.
  const std::string where = "Plantilla horaria '" + templateCode +
                            "', día L (lunes), sesión de orden '"_cp1252 + session.Order + "': ";
  const std::string& order = session.Order;
  // Example: '7' and '12' pass, while '123', '' and 'a1' fail.
  const bool orderFits =
      (order.size() == 1 || order.size() == 2) && std::all_of(order.begin(), order.end(), IsDigit);
  if (!orderFits)
    throw Error(where + "el orden (sesion_orden) debe ser un número de una o dos cifras."_cp1252);
  const auto checkTime = [&](const std::string& value, const char* what) {
    if (!IsClockTime(value))
      throw Error(where + what + " '" + value +
                  "' no es una hora válida: debe tener la forma hh:mm, por ejemplo 08:05."_cp1252);
  };
  checkTime(session.Start, "la hora de inicio (hora_desde)");
  checkTime(session.End, "la hora de fin (hora_hasta)");
}

std::vector<std::string> SessionLines(const std::vector<TemplateSession>& sessions) {
  std::vector<std::string> lines;
  lines.reserve(sessions.size());
  for (const TemplateSession& session : sessions) lines.push_back(SessionLine(session));
  return lines;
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

// If opening or reading the table throws, documentRead_ stays false and UpdateSelection leaves
// both labels at '-'.
void TemplateModel::Activate() {
  if (mode_ == TemplateDialogMode::ZarboToItaca) {
    // The export starts from the template that the last import recorded.
    diasHoras_.reset();
    DbfTable table;
    table.Open(FindFileNoCase(mainState_.WorkDir, TableFileName(WorkTable::DiasHorasT)),
               OpenMode::Exclusive);
    table.First();
    // An empty table gives an empty template code.
    templateCode_ = table.Eof() ? std::string() : table.GetText(diashorast::kPlantilla);
    diasHoras_.emplace(std::move(table));
  }

  languageText_ = mainState_.TextLanguage;
  documentRead_ = true;

  // codes_ is replaced only when the document has codes, so an empty result keeps what codes_
  // already held.
  if (std::vector<std::string> codes = TemplateCodesOf(doc_); !codes.empty())
    codes_ = std::move(codes);

  // An export preselects the recorded code even if the document lacks it. An import preselects the
  // first code, and with no codes the text stays as it was.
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

// Any language text other than kValencian reads the Castilian description. If several template
// elements share the code, the last one's name and shift are kept.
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

  // Only Monday ('L') sessions are listed, sorted by their display line with ASCII case ignored.
  sessions_.clear();
  for (const XmlElement& session : doc_.SelectNodes(itaca::kTemplateSessions)) {
    if (Trimmed(session, "plantilla") != code) continue;
    if (Trimmed(session, "dia_semana") != "L") continue;
    InsertSorted(sessions_, {Trimmed(session, "sesion_orden"), Trimmed(session, "hora_desde"),
                             Trimmed(session, "hora_hasta")});
  }
}

// The checks need the document, so without a completed activation the choice is returned
// unchecked.
TemplateChoice TemplateModel::Continue() {
  if (documentRead_) {
    const std::string code = TrimControls(templateText_);
    CheckTemplateInDocument(doc_, code, mainState_.XmlFileName);
    for (const TemplateSession& session : sessions_) {
      try {
        CheckSessionFitsTimeSlots(session, code);
      } catch (const Error& e) {
        // Session errors are rethrown as UnusableSessionError so that callers can tell them from
        // an unknown template.
        throw UnusableSessionError(e.what());
      }
    }
  }
  // The table opened by Activate is closed only once the checks pass; on a throw it stays open.
  if (diasHoras_) {
    diasHoras_->Close();
    diasHoras_.reset();
  }
  templateCode_ = TrimControls(templateText_);
  return Close();
}

// The current state, unchecked: the code is trimmed as in Continue, and the shift is the label
// text, which is '-' when no template matched.
TemplateChoice TemplateModel::Close() const {
  TemplateChoice choice;
  choice.TemplateCode = TrimControls(templateText_);
  choice.TemplateShift = labelTurno_;
  choice.Language = languageText_;
  choice.Sessions = sessions_;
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
  // choice starts as the unchecked state, which is returned when Continue fails with an error
  // other than RefusedTemplateError.
  TemplateChoice choice = model.Close();
  try {
    choice = model.Continue();
  } catch (const RefusedTemplateError&) {
    throw;  // nobody to choose again: the run ends with the message
  } catch (const std::exception& e) {
    ui.ShowError(e.what());
  }
  return choice;
}

}  // namespace tz
