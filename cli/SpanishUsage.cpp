/*
 * Puts CLI11's usage errors and help labels into Spanish. SpanishUsageError tries each English
 * pattern in turn against the whole message and fills the first matching Spanish template.
 * FailureMessage adds a hint naming the help flag. UseSpanishTexts sets the labels and the
 * options' group. UseSpanishSubcommandHeading walks the subcommands that already exist, so it has
 * to run after they are added.
 */
#include "cli/SpanishUsage.h"

#include <memory>
#include <regex>
#include <utility>
#include <vector>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"

namespace tz::cli {
namespace {

// UTF-8 for the terminal: this file's literals are Windows-1252 like the core's.
std::string U(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

struct Translation {
  std::regex english;
  std::string spanish;  // Windows-1252, with $1, $2 ... from the match
};

// CLI11 2.x messages, as its Error.hpp builds them.
const std::vector<Translation>& Translations() {
  // The static local compiles the table once, on the first call.
  static const std::vector<Translation> table = [] {
    // Order matters because the first match wins: "A subcommand is required" would also match
    // "(.+) is required", so it is listed first.
    std::vector<std::pair<const char*, std::string>> forms = {
        {"A subcommand is required", "Falta la orden: to-zarbowin o to-itaca."},
        {"(.+) is required", "Falta $1, que es obligatorio."},
        {"The following arguments? (?:was|were) not expected: (.+)", "No se esperaba: $1."},
        {"(.+): [0-9]+ required (.+) missing", "A $1 le falta su valor ($2)."},
        {"Expected exactly ([0-9]+) arguments to (.+), got ([0-9]+)",
         "$2 espera $1 valores y ha recibido $3."},
        {"Expected at least ([0-9]+) arguments to (.+), got ([0-9]+)",
         "$2 espera al menos $1 valores y ha recibido $3."},
        {"(.+): At least ([0-9]+) required but received ([0-9]+)",
         "$1 espera al menos $2 valores y ha recibido $3."},
        {"(.+): At Most ([0-9]+) required but received ([0-9]+)",
         "$1 admite como mucho $2 valores y ha recibido $3."},
        {"(.+): too many inputs for a flag", "$1 no admite ningún valor."_cp1252},
        {"(.+): Should be true/false or a number",
         "$1 solo admite true, false o un número."_cp1252},
        {"The value (.+) is not an allowed value for (.+)",
         "El valor $1 no es válido para $2."_cp1252},
        {"Could not convert: (.+) = (.*)", "No se puede convertir el valor de $1: $2."},
        {"(.+) was given a disallowed flag override", "$1 no admite ese valor."},
        {"(.+) requires (.+)", "$1 necesita $2."},
        {"(.+) excludes (.+)", "$1 no se puede usar con $2."},
    };
    std::vector<Translation> built;
    for (auto& [english, spanish] : forms)
      built.push_back({std::regex(english), std::move(spanish)});
    return built;
  }();
  return table;
}

std::string FailureMessage(const CLI::App* app, const CLI::Error& e) {
  std::string text = SpanishUsageError(e.what()) + "\n";
  // The hint is added only when the app has a help flag.
  if (app->get_help_ptr() != nullptr)
    text += U("Ejecute la orden con " + app->get_help_ptr()->get_name() +
              " para ver cómo se usa."_cp1252) +
            "\n";
  return text;
}

}  // namespace

std::string SpanishUsageError(const std::string& message) {
  for (const Translation& t : Translations()) {
    std::smatch match;
    // regex_match must cover the whole message. For example, "--workdir is required" gives $1 =
    // "--workdir" and becomes "Falta --workdir, que es obligatorio."
    if (std::regex_match(message, match, t.english))
      return U("Orden mal escrita: ") + match.format(U(t.spanish));
  }
  // A message matching no pattern is passed through in English behind the same prefix.
  return U("Orden mal escrita: ") + message;
}

void UseSpanishTexts(CLI::App& app) {
  app.failure_message(FailureMessage);
  // option_defaults applies to options made afterwards, so this runs before set_help_flag creates
  // the help option.
  app.option_defaults()->group("Opciones");  // before the help flag, which joins this group
  app.set_help_flag("-h,--help", U("Muestra esta ayuda y termina"));
  auto formatter = std::make_shared<CLI::Formatter>();
  formatter->label("Usage", "Uso");
  formatter->label("OPTIONS", "OPCIONES");
  formatter->label("SUBCOMMAND", "ORDEN");
  formatter->label("SUBCOMMANDS", U("ÓRDENES"_cp1252));
  formatter->label("Positionals", "Argumentos");
  formatter->label("REQUIRED", "OBLIGATORIO");
  formatter->label("TEXT", "TEXTO");
  app.formatter(formatter);
}

void UseSpanishSubcommandHeading(CLI::App& app) {
  // The predicate accepts every subcommand, so each one gets the Spanish heading.
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    command->group(U("Órdenes"_cp1252));
    // CLI11 copies the help flag into a subcommand before its option defaults.
    if (CLI::Option* help = command->get_help_ptr()) help->group("Opciones");
  }
}

}  // namespace tz::cli
