// TemplateModel: the template dialog ("Plantillas Horarias") without widgets.
//
// The desktop dialog displays this model and forwards its events; the batch
// tool and the tests drive it directly. The model reads the job's document,
// which must outlive it. Text is Windows-1252; trimming here removes every
// character of code 0 to 32 at both ends.
//
// Event methods may throw tz::Error (a document attribute missing, DIASHORAST
// missing or held in mode 2). The caller shows the message; the model keeps
// what it already holds and Close() still yields a choice.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "frontend/MainState.h"
#include "frontend/UserInterface.h"
#include "xml/XmlDocument.h"

namespace tz {

// A choice that "Continuar" refuses: the dialog says why and stays open; a run
// without a person ends with it.
class RefusedTemplateError : public Error {
 public:
  using Error::Error;
};

// The chosen code is not a template of the document.
class UnknownTemplateError : public RefusedTemplateError {
 public:
  using RefusedTemplateError::RefusedTemplateError;
};

// A listed session of the chosen template cannot become a time slot.
class UnusableSessionError : public RefusedTemplateError {
 public:
  using RefusedTemplateError::RefusedTemplateError;
};

// A document with no template to take: neither a plantilla_horario nor a
// sesion_horario that names one. Both jobs refuse it before touching anything.
class NoTemplateError : public Error {
 public:
  using Error::Error;
};

// The codes the dialog offers, in document order: those of the
// plantilla_horario elements or, when the document has none, those that its
// sessions (sesion_horario) name, each once, so that an export without the
// template list still gives its time slots and classes. An empty code is no
// template.
std::vector<std::string> TemplateCodesOf(const XmlDocument& doc);

// Throws NoTemplateError naming `file` when TemplateCodesOf finds nothing.
void CheckDocumentHasTemplates(const XmlDocument& doc, const std::filesystem::path& file);

// Throws UnknownTemplateError naming `file` and listing the document's template
// codes unless `code` (already trimmed) is one of them: a plantilla_horario's
// code, or one that sessions of sesion_horario name. The empty code is none.
void CheckTemplateInDocument(const XmlDocument& doc, const std::string& code,
                             const std::filesystem::path& file);

class TemplateModel {
 public:
  TemplateModel(TemplateDialogMode mode, const MainState& mainState, const XmlDocument& doc);
  ~TemplateModel();

  // Activation: in mode 2 reads PLANTILLA of DIASHORAST's first row (the table
  // stays open until Continue or destruction), takes the main window's
  // language, lists the document's template codes, selects the first (mode 0)
  // or the recorded one (mode 2), and updates.
  void Activate();

  // A change of either combo box's text, typing included; runs the update.
  void SetTemplateText(const std::string& text);
  void SetLanguageText(const std::string& text);

  // "Continuar" (closes DIASHORAST in mode 2) and the close box: both take the
  // selection. Continue changes nothing and throws UnknownTemplateError when the
  // trimmed code is not a template of the document, or UnusableSessionError when
  // a listed session cannot be a time slot (an order of three characters, a time
  // that is not hh:mm): better said here, where another template can be chosen,
  // than when the job builds DIASHORAST.
  TemplateChoice Continue();
  TemplateChoice Close() const;

  TemplateDialogMode Mode() const { return mode_; }
  const std::vector<std::string>& TemplateCodes() const { return codes_; }
  const std::string& TemplateText() const { return templateText_; }
  const std::string& LanguageText() const { return languageText_; }
  const std::string& LabelNombre() const { return labelNombre_; }
  const std::string& LabelTurno() const { return labelTurno_; }
  // What ListBox1 lists, sorted by session line; SessionLine gives each line.
  const std::vector<TemplateSession>& Sessions() const { return sessions_; }
  const std::string& TemplateCode() const { return templateCode_; }

  // Captions that depend on the mode.
  std::string HeadingCaption()
      const;  // "Recoger Textos en: -------------->" / "EXPORTACIÓN A ITACA"
  std::string LabelPlantillasCaption() const;
  bool LanguageBoxVisible() const { return mode_ != TemplateDialogMode::ZarboToItaca; }

 private:
  void UpdateSelection();

  TemplateDialogMode mode_;
  const MainState& mainState_;
  const XmlDocument& doc_;
  bool documentRead_ = false;  // activation got as far as the document
  std::optional<DbfTable> diasHoras_;
  std::vector<std::string> codes_;
  std::string templateText_;
  std::string languageText_;
  std::string labelNombre_ = "-";
  std::string labelTurno_ = "-";
  std::vector<TemplateSession> sessions_;
  std::string templateCode_;
};

// The line that the dialog and the main window list for a session: order
// right-aligned in two characters (cut to three), " de ", start, " a ", end,
// as in " 1 de 08:00 a 08:55".
std::string SessionLine(const TemplateSession& session);
std::vector<std::string> SessionLines(const std::vector<TemplateSession>& sessions);

// Throws tz::Error naming the template, Monday and the order unless the session
// can be a time slot of DIASHORAST: an order of one or two digits (ZarboWin
// numbers at most 99 periods a day) and times of the form hh:mm. Continue
// refuses such a template with the words the time-slot step would use.
void CheckSessionFitsTimeSlots(const TemplateSession& session, const std::string& templateCode);

// The dialog run without a person: activation, then optionally a typed template
// code and language, then the close. Engine errors go to ui.ShowError, as the
// dialog shows them, and the dialog's state at that moment is taken; a
// RefusedTemplateError from Continue is thrown on, as nobody can choose again.
TemplateChoice RunTemplateDialogUnattended(TemplateDialogMode mode, const MainState& state,
                                           const XmlDocument& doc, UserInterface& ui,
                                           const std::optional<std::string>& typedTemplate,
                                           const std::optional<std::string>& typedLanguage);

}  // namespace tz
