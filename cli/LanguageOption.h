// LanguageOption: --language of both subcommands.
//
// "VALENCIÁ" and "CASTELLANO" in any letter case, the accent optional (Á, À or
// A); the value is rewritten as the language's exact text (UTF-8). Anything
// else is a command-line error listing the two.
#pragma once

#include <CLI/CLI.hpp>

namespace tz::cli {

CLI::Validator LanguageValidator();

}  // namespace tz::cli
