/*
 * Implements the batch tool's UserInterface from the ConsoleAnswers fixed at construction: the
 * document, the template code and the two yes/no answers. Every message, error, question and
 * template choice goes through Print, which drops the carriage return of each "\r\n" pair,
 * converts Windows-1252 to UTF-8 and flushes. RunTemplateDialog marks a refused template code, so
 * the command can read it through TemplateRefused.
 */
#include "cli/ConsoleUi.h"

#include <ostream>
#include <utility>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "templates/TemplateModel.h"

namespace tz::cli {
namespace {

// Message boxes separate lines with "\r\n"; a terminal wants "\n".
std::string TerminalText(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a "\r" directly followed by "\n" is skipped; a lone "\r" is kept, so "a\r\nb" becomes
    // "a\nb".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return Cp1252ToUtf8(lines);
}

}  // namespace

ConsoleUi::ConsoleUi(ConsoleAnswers answers, std::ostream& out, std::ostream& err)
    : answers_(std::move(answers)), out_(out), err_(err) {}

std::optional<std::filesystem::path> ConsoleUi::ChooseXmlFile() { return answers_.document; }

void ConsoleUi::Print(std::ostream& stream, const std::string& text) {
  stream << TerminalText(text) << '\n';
  // Flushing each line keeps standard output and standard error in order when both go to one
  // terminal.
  stream.flush();
}

void ConsoleUi::ShowMessage(const std::string& text) { Print(out_, text); }

void ConsoleUi::ShowError(const std::string& text) { Print(err_, "Error: " + text); }

bool ConsoleUi::Confirm(Question question, const std::string& text) {
  // A question the tool has no option for is answered No, the cautious answer of both known ones.
  bool answer = false;
  switch (question) {
    case Question::TemplateScope:
      answer = answers_.allTemplates;
      break;
    case Question::IdleRemoval:
      answer = answers_.removeIdle;
      break;
    // Refused: the command that ran prints why, with both templates' codes.
    case Question::OtherTemplate:
      // This returns before Print, so a refused OtherTemplate question prints nothing here.
      return false;
  }
  Print(out_, "Pregunta:\r\n" + text + "\r\nRespuesta: " + (answer ? "Sí"_cp1252 : "No"));
  return answer;
}

TemplateChoice ConsoleUi::RunTemplateDialog(TemplateDialogMode mode, const MainState& state,
                                            const XmlDocument& doc) {
  TemplateChoice choice;
  try {
    choice =
        RunTemplateDialogUnattended(mode, state, doc, *this, answers_.templateCode, std::nullopt);
  } catch (const UnknownTemplateError&) {
    // The flag is set before rethrowing, so the exception still reaches the caller while
    // TemplateRefused reports it.
    templateRefused_ = true;
    throw;
  }
  const std::string code =
      choice.TemplateCode.empty() ? std::string("ninguna") : "'" + choice.TemplateCode + "'";
  Print(out_, "Plantilla horaria: " + code + " (turno " + choice.TemplateShift + ", " +
                  std::to_string(choice.Sessions.size()) + " sesiones por día)"_cp1252);
  return choice;
}

}  // namespace tz::cli
