// transzarbo to-itaca: the ZarboWin to ITACA job without windows.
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
#include "export/ZarboToItaca.h"
#include "os/PathText.h"

namespace tz::cli {
namespace {

// Filled by CLI11 through the options bound to its fields and read by Run after the parse, so it
// must outlive the parse.
struct ToItacaOptions {
  std::string document;
  std::optional<std::string> templateCode;  // UTF-8, as given
  std::optional<std::string> language;
  std::string workDir;
  std::optional<std::string> reportFile;  // UTF-8, as given
};

// Windows-1252 bytes through the _cp1252 literal; AddToItacaCommand converts it to UTF-8 before
// CLI11 shows it.
const char* kDescription =
    "Escribe, junto al documento de ITACA elegido, el documento ResultadoDivava<nombre> con los\n"
    "horarios de grupo y de ocupaciones de la solución SOLUC de ZarboWin, como el botón\n"
    "\"Transformar datos desde ZarboWin hacia ITACA\". DIASHORAST se reconstruye para la\n"
    "plantilla elegida. Si algo falla, ninguna tabla cambia y no se escribe ningún documento."_cp1252;

// Help footer: how the template is chosen, what the summary shows, and what exit codes 0, 1 and 2
// mean for this command.
const char* kFooter =
    "Plantilla horaria: la que registra la primera fila de DIASHORAST, como la preselecciona el\n"
    "diálogo, salvo que --template dé otro código (se toma como si se escribiera en el diálogo).\n"
    "El idioma decide los nombres de los días que se escriben en DIASHORAST.\n"
    "Al terminar se muestran el documento escrito, los registros escritos y las filas de SOLUC\n"
    "omitidas o escritas incompletas, con el motivo y las diez primeras de cada motivo;\n"
    "--report ARCHIVO las escribe todas.\n"
    "Un documento sin ninguna plantilla horaria se rechaza sin tocar nada.\n"
    "Una plantilla que no es la de DIASHORAST se rechaza (no se escribe nada).\n"
    "Código de salida: 0 tras \"Proceso finalizado\", 1 si algo falla o no existe el\n"
    "documento o la solución, 2 si la orden está mal escrita o pide una plantilla que no es\n"
    "la de DIASHORAST o que el documento no tiene."_cp1252;

// Builds the converter's state and the console's preset answers from the options, runs the export
// and turns its result into the exit code.
int Run(const ToItacaOptions& options) {
  MainState state;
  // The core works in Windows-1252, so a given UTF-8 language name is converted; with no
  // --language, kValencian is used.
  state.TextLanguage = options.language ? Utf8ToCp1252(*options.language) : kValencian;
  // An empty --workdir leaves the work folder MainState starts with.
  if (!options.workDir.empty()) state.WorkDir = PathFromUtf8(options.workDir);

  ConsoleAnswers answers;
  answers.document = PathFromUtf8(options.document);
  // Left unset without --template; the footer describes the template taken then.
  if (options.templateCode) answers.templateCode = Utf8ToCp1252(*options.templateCode);

  ConsoleUi ui(answers, std::cout, std::cerr);
  const ExportResult result = RunZarboToItaca(state, ui);
  // A declined result means the chosen template differs from the one DIASHORAST records; the
  // message names both and the two ways out.
  if (result.declined) {
    // Like a wrong option: the command asked for something the work tables cannot give.
    ui.ShowError(
        "La plantilla horaria '" + result.declined->chosen +
        "' no es la de las tablas de trabajo ('" + result.declined->workTables +
        "', la de DIASHORAST): las sesiones quedarían en las horas de otra plantilla. "_cp1252 +
        "No se ha escrito nada. Indique --template " + result.declined->workTables +
        " o vuelva a importar desde ITACA con la plantilla '" + result.declined->chosen + "'.");
    // Exit code 2, as for a misspelt command; EndCommand is not called in this case.
    return 2;
  }
  // Every other result gets its exit code from EndCommand, which receives the outcome,
  // withoutTemplates, a pointer to the report (valid only during the call) and the two options as
  // given.
  return EndCommand(ui, {result.outcome, result.withoutTemplates, &result.report},
                    options.templateCode, options.reportFile);
}

}  // namespace

// Registers to-itaca on app; exitCode must outlive the parse because the callback writes to it.
void AddToItacaCommand(CLI::App& app, int& exitCode) {
  // Literals here are Windows-1252 like the rest of the core; the terminal wants UTF-8.
  const auto text = [](const char* cp1252) { return Cp1252ToUtf8(cp1252); };
  // Shared, so the callback's copy keeps the bound fields alive after this function returns.
  auto options = std::make_shared<ToItacaOptions>();
  CLI::App* command = app.add_subcommand("to-itaca", text(kDescription));
  command->footer(text(kFooter));
  command
      ->add_option("DOCUMENT", options->document,
                   text("Documento XML de ITACA del que se importaron las tablas"))
      ->required()
      ->type_name("DOCUMENTO.xml");
  // Bound to an optional so Run can tell a missing --template from a given one.
  command
      ->add_option("--template", options->templateCode,
                   text("Código de la plantilla horaria (por defecto, la de DIASHORAST)"_cp1252))
      ->type_name(text("CÓDIGO"_cp1252));
  // The value passes LanguageValidator's transform before it is stored, so Run reads what the
  // transform leaves.
  command
      ->add_option(
          "--language", options->language,
          text("Idioma de los días de DIASHORAST: VALENCIÁ (por defecto) o CASTELLANO"_cp1252))
      ->transform(LanguageValidator())
      ->type_name("TEXTO");
  command
      ->add_option("--workdir", options->workDir,
                   text("Carpeta de trabajo de ZarboWin (por defecto C:\\ZTEMP, o la de Wine)"))
      ->type_name("CARPETA");
  command
      ->add_option("--report", options->reportFile,
                   text("Escribe en ARCHIVO (UTF-8) el informe completo: filas escritas y lo que\n"
                        "se ha dejado fuera o escrito incompleto, elemento por elemento"))
      ->type_name("ARCHIVO");
  // Runs only when to-itaca is the parsed subcommand; its exit code replaces the 0 that main
  // starts with.
  command->callback([options, &exitCode] { exitCode = Run(*options); });
}

}  // namespace tz::cli
