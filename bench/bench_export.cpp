// bench_export: how long the ZarboWin to ITACA conversion of a very large
// school takes, and how much memory, next to parsing its document alone.
//
//   bench_export [--factor F] [--seed S] [--keep]     (factors 1, 10 and 100 by default)
//
// The school is first converted to ZarboWin (not timed) and given a solution
// in which every session is placed. Both sides run as processes of their own,
// the conversion as the batch tool.
#include <filesystem>

#include "BenchSupport.h"
#include "frontend/MainState.h"
#include "export/ZarboToItaca.h"
#include "import/ItacaToZarbo.h"
#include "tools/lib/SampleSolution.h"
#include "tools/lib/UnattendedUi.h"

namespace fs = std::filesystem;
using namespace tz;
using namespace tz::bench;

int main(int argc, char** argv) {
  BenchOptions options = ParseBenchOptions(argc, argv);
  try {
    for (const double factor : options.factors) {
      options.factor = factor;
      ScratchFolder scratch(options.keep);
      const fs::path document = GenerateBenchSchool(scratch.path(), options);
      const fs::path workDir = scratch.path() / "ZTEMP";
      fs::create_directories(workDir);
      {
        MainState state;
        state.WorkDir = workDir;
        tools::UnattendedUi ui(document);
        if (RunItacaToZarbo(state, ui).outcome != JobOutcome::Finished) {
          for (const std::string& error : ui.errors) Line("error: " + error);
          return 1;
        }
      }
      const tools::SolutionSummary solution = tools::MakeSampleSolution(workDir, {true, 0});
      Line("  SOLUC: " + std::to_string(solution.rows) + " filas, todas colocadas");

      const fs::path log = scratch.path() / "salida.txt";
      const ProcessRun parse =
          BestOf(3, {SelfPath(), "--parse-only", document.string()}, log, [] {});
      const ProcessRun whole =
          BestOf(3, {TZ_BATCH_TOOL, "to-itaca", "--workdir", workDir.string(), document.string()},
                 log, [] {});
      const fs::path output = OutputFileFor(document);
      Line("  documento escrito: " + Figure(static_cast<double>(fs::file_size(output)) / 1e6, 1) +
           " MB");
      ReportAgainstParse("ZarboWin -> ITACA", parse, whole, document);
    }
    return 0;
  } catch (const std::exception& e) {
    Line(std::string("error: ") + e.what());
    return 1;
  }
}
