// transzarbo to-zarbowin: the ITACA to ZarboWin job without windows.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/CommandEnd.h"
#include "cli/Commands.h"
#include "cli/ConsoleUi.h"
#include "cli/LanguageOption.h"
#include "cli/ReportOutput.h"
#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "frontend/MainState.h"
#include "import/ItacaToZarbo.h"
#include "os/PathText.h"

namespace tz::cli {
namespace {

// Filled by CLI11 and read by Run after the parse; the bound fields must outlive the parse.
struct ToZarboWinOptions {
  std::string document;
  std::optional<std::string> templateCode;  // UTF-8, as given
  std::optional<std::string> language;
  // False unless the flag appears; Run passes it on as the answer to the several-templates
  // question.
  bool allTemplates = false;
  // Inverted in Run: false means idle groups and teachers are removed.
  bool keepIdle = false;
  std::string workDir;
  std::optional<std::string> reportFile;  // UTF-8, as given
};

// Windows-1252 text, converted to UTF-8 when registered; it lists the seven work tables that are
// rebuilt.
const char* kDescription =
    "Reconstruye las tablas de trabajo de ZarboWin (CURSOST, GRUPOST, ASIGNOMT, PROFT, AULAT,\n"
    "ASIGT y DIASHORAST) a partir de un documento de ITACA, como el botón \"Transformar datos\n"
    "desde ITACA hacia ZarboWin\". Si algo falla, ninguna tabla de la carpeta de trabajo cambia."_cp1252;

// Help footer with the default answers to both questions, the summary shown at the end and the
// exit codes 0, 1 and 2.
const char* kFooter =
    "Plantilla horaria: se toma la primera del documento, como la preselecciona el diálogo,\n"
    "salvo que --template dé otro código (se toma como si se escribiera en el diálogo). Si el\n"
    "documento no tiene elementos plantilla_horario, sus plantillas son las que nombran sus\n"
    "sesiones (sesion_horario); un documento sin ninguna se rechaza sin tocar nada.\n"
    "Preguntas: a \"varias Plantillas Horarias\" se responde No (solo la plantilla elegida)\n"
    "salvo con --all-templates; a \"quitar Grupos y Profesores\" sin clases se responde Sí\n"
    "salvo con --keep-idle. Cada pregunta que se hace se muestra con la respuesta tomada.\n"
    "Al terminar se muestran las filas escritas en cada tabla, las sesiones aplicadas y lo\n"
    "omitido, incompleto o guardado con cambios, con el motivo y los diez primeros de cada\n"
    "motivo; --report ARCHIVO los escribe todos.\n"
    "Código de salida: 0 tras \"Proceso finalizado\", 1 si algo falla o no existe el\n"
    "documento, 2 si la orden está mal escrita o pide una plantilla que el documento no tiene."_cp1252;

// Same steps as to-itaca's Run with two more answers, but with no declined case: every result goes
// to EndCommand.
int Run(const ToZarboWinOptions& options) {
  MainState state;
  // Valencian by default; a given name arrives as UTF-8 and is converted to the core's
  // Windows-1252.
  state.TextLanguage = options.language ? Utf8ToCp1252(*options.language) : kValencian;
  if (!options.workDir.empty()) state.WorkDir = PathFromUtf8(options.workDir);

  ConsoleAnswers answers;
  answers.document = PathFromUtf8(options.document);
  // Set only with --template; otherwise the first template of the document is taken, as the footer
  // says.
  if (options.templateCode) answers.templateCode = Utf8ToCp1252(*options.templateCode);
  answers.allTemplates = options.allTemplates;
  // Example: without --keep-idle, keepIdle is false and removeIdle is true, so the removal
  // question is answered Sí.
  answers.removeIdle = !options.keepIdle;

  ConsoleUi ui(answers, std::cout, std::cerr);
  const ImportResult result = RunItacaToZarbo(state, ui);
  // The outcome, withoutTemplates and a pointer to the report go to EndCommand while result is
  // still alive; its return value is the exit code.
  return EndCommand(ui, {result.outcome, result.withoutTemplates, &result.report},
                    options.templateCode, options.reportFile);
}

}  // namespace

// Registers to-zarbowin; exitCode is written by the callback, so it must outlive the parse.
void AddToZarboWinCommand(CLI::App& app, int& exitCode) {
  // Literals here are Windows-1252 like the rest of the core; the terminal wants UTF-8.
  const auto text = [](const char* cp1252) { return Cp1252ToUtf8(cp1252); };
  // Shared ownership lets the callback keep the bound fields alive once this function returns.
  auto options = std::make_shared<ToZarboWinOptions>();
  CLI::App* command = app.add_subcommand("to-zarbowin", text(kDescription));
  command->footer(text(kFooter));
  // Positional and required, so CLI11 reports a usage error when no document is given.
  command->add_option("DOCUMENT", options->document, text("Documento XML de ITACA"))
      ->required()
      ->type_name("DOCUMENTO.xml");
  command
      ->add_option(
          "--template", options->templateCode,
          text("Código de la plantilla horaria (por defecto, la primera del documento)"_cp1252))
      ->type_name("CODIGO");
  command
      ->add_option("--language", options->language,
                   text("Idioma de los textos: VALENCIÁ (por defecto) o CASTELLANO"_cp1252))
      ->transform(LanguageValidator())
      ->type_name("TEXTO");
  // add_flag sets the bool to true when the flag appears; both flags only change the preset
  // answers.
  command->add_flag(
      "--all-templates", options->allTemplates,
      text("Importar los datos de todas las plantillas (responde Sí a la pregunta)"_cp1252));
  command->add_flag("--keep-idle", options->keepIdle,
                    text("Dejar los grupos y profesores sin clases (responde No a la pregunta)"));
  command
      ->add_option("--workdir", options->workDir,
                   text("Carpeta de trabajo de ZarboWin (por defecto C:\\ZTEMP, o la de Wine)"))
      ->type_name("CARPETA");
  command
      ->add_option("--report", options->reportFile,
                   text("Escribe en ARCHIVO (UTF-8) el informe completo: filas escritas y lo que\n"
                        "se ha dejado fuera o escrito incompleto, elemento por elemento"))
      ->type_name("ARCHIVO");
  // Runs only if this subcommand is parsed; otherwise exitCode keeps main's 0.
  command->callback([options, &exitCode] { exitCode = Run(*options); });
}

}  // namespace tz::cli
