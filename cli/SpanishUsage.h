// The batch tool's command-line texts in Spanish, like the rest of the tool:
// CLI11's usage errors, help headings and help flag.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace tz::cli {

// CLI11's message for a usage error, in Spanish (UTF-8). A message of a form not
// known here keeps CLI11's text after a Spanish lead.
std::string SpanishUsageError(const std::string& message);

// Installs the Spanish failure message, help headings and help flag on `app`.
// Call before adding the subcommands, which inherit them.
void UseSpanishTexts(CLI::App& app);

// Puts the subcommands already added, and their help flags, under Spanish
// headings in the help.
void UseSpanishSubcommandHeading(CLI::App& app);

}  // namespace tz::cli
