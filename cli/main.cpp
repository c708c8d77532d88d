// transzarbo: the converter's two jobs from the command line, without windows.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/SpanishUsage.h"
#include "os/Os.h"

int main(int argc, char** argv) {
  // UTF-8 in and out, on Windows too.
  const std::vector<std::string> arguments = tz::os::PrepareConsole(argc, argv);
  std::vector<const char*> utf8Argv;
  for (const std::string& argument : arguments) utf8Argv.push_back(argument.c_str());

  CLI::App app{"transzarbo: convierte datos entre ITACA y las tablas de trabajo de ZarboWin."};
  tz::cli::UseSpanishTexts(app);
  app.require_subcommand(1);
  int exitCode = 0;
  tz::cli::AddToZarboWinCommand(app, exitCode);
  tz::cli::AddToItacaCommand(app, exitCode);
  tz::cli::UseSpanishSubcommandHeading(app);
  try {
    app.parse(static_cast<int>(utf8Argv.size()), utf8Argv.data());
  } catch (const CLI::ParseError& e) {
    // --help and the like are not errors; anything else is wrong usage.
    return app.exit(e) == 0 ? 0 : 2;
  }
  return exitCode;
}
