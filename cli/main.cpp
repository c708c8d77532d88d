// transzarbo: the converter's two jobs from the command line, without windows.
#include <CLI/CLI.hpp>

#include "cli/Commands.h"
#include "cli/SpanishUsage.h"

int main(int argc, char** argv) {
  CLI::App app{"transzarbo: convierte datos entre ITACA y las tablas de trabajo de ZarboWin."};
  tz::cli::UseSpanishTexts(app);
  app.require_subcommand(1);
  int exitCode = 0;
  tz::cli::AddToZarboWinCommand(app, exitCode);
  tz::cli::AddToItacaCommand(app, exitCode);
  tz::cli::UseSpanishSubcommandHeading(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and the like are not errors; anything else is wrong usage.
    return app.exit(e) == 0 ? 0 : 2;
  }
  return exitCode;
}
