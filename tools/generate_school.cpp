// generate_school: writes an invented ITACA document of a given size.
//
//   generate_school [--factor F] [--seed S] [--encoding utf-8|iso-8859-1] OUT.xml
//
// Factor 1 is about the largest real school; the same factor and seed always
// give the same file.
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "tools/lib/SchoolGenerator.h"

namespace {

const char* const kUsage =
    "Uso: generate_school [--factor F] [--seed S] [--encoding utf-8|iso-8859-1] SALIDA.xml\n";

// Accepts only text that strtod reads to its very end. The empty test is needed because on ""
// strtod leaves `end` at the start, which already points at the terminator. "1.5x" stops at 'x'
// and throws. An overflowing "1e999" sets errno to ERANGE and throws too.
double ParseFactor(const std::string& text) {
  char* end = nullptr;
  // strtod writes errno only on failure, so a value left over from an earlier call must be cleared
  // first.
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno != 0)
    throw tz::Error("El factor '" + text + "' no es un número."_cp1252);
  return value;
}

// The terminal speaks UTF-8; our text is Windows-1252.
void Say(std::ostream& out, const std::string& text) { out << tz::Cp1252ToUtf8(text); }

std::uint64_t ParseSeed(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  // strtoull accepts "-1" and wraps it to the largest unsigned value instead of failing, so a
  // leading '-' is refused here.
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0)
    throw tz::Error("La semilla '" + text + "' no es un número entero sin signo."_cp1252);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    tz::tools::GeneratorOptions options;
    std::string output;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      // An option given last, with no value after it, fails every test below and is reported as
      // not valid.
      const bool hasValue = i + 1 < argc;
      if (arg == "--factor" && hasValue) {
        options.factor = ParseFactor(argv[++i]);
      } else if (arg == "--seed" && hasValue) {
        options.seed = ParseSeed(argv[++i]);
      } else if (arg == "--encoding" && hasValue) {
        options.encoding = tz::tools::ParseEncoding(argv[++i]);
      } else if (arg == "-h" || arg == "--help") {
        std::cout << kUsage;
        return 0;
      } else if (!arg.empty() && arg[0] != '-' && output.empty()) {
        output = arg;
      } else {
        Say(std::cerr, "Argumento no válido: "_cp1252);
        // The argument came from the terminal, so it is written unconverted, unlike the
        // Windows-1252 message before it.
        std::cerr << arg << "\n" << kUsage;
        return 2;
      }
    }
    if (output.empty()) {
      std::cerr << kUsage;
      return 2;
    }
    const tz::tools::School school = tz::tools::WriteSchool(output, options);
    std::ostringstream summary;
    summary << ": " << school.teachers.size() << " docentes, " << school.groups.size()
            << " grupos, " << school.contents.size() << " contenidos, " << school.rooms.size()
            << " aulas, " << school.groupSessions.size() << " sesiones de grupo, "
            << school.occupationSessions.size() << " sesiones de ocupación\n"_cp1252;
    std::cout << output;  // as the user typed it
    Say(std::cout, summary.str());
    return 0;
  } catch (const std::exception& e) {
    // Exit codes are 0 after writing or after help, 2 for bad or missing arguments, and 1 for any
    // thrown error.
    Say(std::cerr, std::string(e.what()) + "\n");
    return 1;
  }
}
