// make_solution: writes a sample timetable solution SOLUC into a work
// directory, as the timetabling program would after the ITACA conversion.
//
//   make_solution [--place-all] WORKDIR
//
// Without --place-all a few sessions stay unplaced (DIA 0, HORA 0).
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "tools/lib/SampleSolution.h"

namespace {

const char* const kUsage = "Uso: make_solution [--place-all] DIRECTORIO_DE_TRABAJO\n";

void Say(std::ostream& out, const std::string& text) { out << tz::Cp1252ToUtf8(text); }

}  // namespace

int main(int argc, char** argv) {
  tz::tools::SolutionOptions options;
  std::string workDir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--place-all") {
      options.placeAll = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (!arg.empty() && arg[0] != '-' && workDir.empty()) {
      workDir = arg;
    } else {
      Say(std::cerr, "Argumento no válido: "_cp1252);
      std::cerr << arg << "\n" << kUsage;
      return 2;
    }
  }
  if (workDir.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    const tz::tools::SolutionSummary s = tz::tools::MakeSampleSolution(workDir, options);
    std::ostringstream text;
    text << "SOLUC: " << s.rows << " sesiones (" << s.classRows << " filas de clase y "
         << s.taskRows << " de ocupación en ASIGT), "_cp1252 << s.placed << " colocadas, "
         << s.unplaced << " sin colocar, " << s.slotsPerDay << " horas por día\n"_cp1252;
    Say(std::cout, text.str());
    std::cout << s.file.string() << "\n";
    return 0;
  } catch (const std::exception& e) {
    Say(std::cerr, std::string(e.what()) + "\n");
    return 1;
  }
}
