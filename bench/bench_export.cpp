// bench_export: how long the ZarboWin to ITACA conversion of a very large
// school takes next to parsing its document alone.
//
//   bench_export [--factor F] [--seed S] [--keep]     (factor 10 by default)
//
// The school is first converted to ZarboWin (not timed here) and given a
// solution in which every session is placed.
#include <algorithm>
#include <filesystem>

#include "BenchSupport.h"
#include "data/MainState.h"
#include "data/XmlDocument.h"
#include "export/ZarboToItaca.h"
#include "import/ItacaToZarbo.h"
#include "tools/lib/SampleSolution.h"
#include "tools/lib/UnattendedUi.h"

namespace fs = std::filesystem;
using namespace tz;
using namespace tz::bench;

int main(int argc, char** argv) {
  const BenchOptions options = ParseBenchOptions(argc, argv);
  try {
    ScratchFolder scratch(options.keep);
    const fs::path document = GenerateBenchSchool(scratch.path(), options);
    const fs::path workDir = scratch.path() / "ZTEMP";
    fs::create_directories(workDir);

    {
      MainState state;
      state.WorkDir = workDir;
      tools::UnattendedUi ui(document);
      Stopwatch watch;
      if (RunItacaToZarbo(state, ui).outcome != JobOutcome::Finished) {
        for (const std::string& error : ui.errors) Line("error: " + error);
        return 1;
      }
      Line("conversión ITACA -> ZarboWin previa: " + Figure(watch.Seconds()) + " s");
    }

    Stopwatch solutionWatch;
    const tools::SolutionSummary solution = tools::MakeSampleSolution(workDir, {true, 0});
    Line("SOLUC: " + std::to_string(solution.rows) + " filas, todas colocadas (" +
         Figure(solutionWatch.Seconds()) + " s)");

    double parse = 1e9;
    for (int attempt = 0; attempt < 3; ++attempt) {
      XmlDocument doc;
      Stopwatch watch;
      doc.Load(document);
      parse = std::min(parse, watch.Seconds());
    }

    MainState state;
    state.WorkDir = workDir;
    tools::UnattendedUi ui(document);
    Stopwatch watch;
    const ExportResult result = RunZarboToItaca(state, ui);
    const double whole = watch.Seconds();
    if (result.outcome != JobOutcome::Finished) {
      for (const std::string& error : ui.errors) Line("error: " + error);
      Line("la conversión no terminó");
      return 1;
    }
    Line("registros escritos: " + std::to_string(result.counters.classRecords) + " de grupo, " +
         std::to_string(result.counters.occupationRecords) + " de ocupación; " +
         Figure(static_cast<double>(fs::file_size(result.outputFile)) / 1e6, 1) + " MB");
    Line("análisis del documento (el mejor de 3): " + Figure(parse) + " s");
    Line("conversión ZarboWin -> ITACA completa: " + Figure(whole) + " s");
    Line("proporción conversión / análisis: " + Figure(whole / parse, 1));
    Line("memoria máxima del proceso: " + Figure(PeakMegabytes(), 1) + " MB");
    return 0;
  } catch (const std::exception& e) {
    Line(std::string("error: ") + e.what());
    return 1;
  }
}
