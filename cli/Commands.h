// The batch tool's subcommands; each file adds one to the command line.
#pragma once

#include <CLI/CLI.hpp>

namespace tz::cli {

// Each returns the exit code holder it fills when its subcommand runs:
// 0 after "Proceso finalizado", 1 after a failure, 2 for wrong usage.
void AddToZarboWinCommand(CLI::App& app, int& exitCode);
void AddToItacaCommand(CLI::App& app, int& exitCode);

}  // namespace tz::cli
