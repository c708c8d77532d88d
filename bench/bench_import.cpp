// bench_import: how long the ITACA to ZarboWin conversion of a very large
// school takes, and how much memory, next to parsing its document alone.
//
//   bench_import [--factor F] [--seed S] [--keep]     (factors 1, 10 and 100 by default)
//
// Both sides run as processes of their own, the conversion as the batch tool
// (first template, No to the several-templates question, Yes to the removal of
// idle groups and teachers). With one --factor the steps are also timed one by
// one, in this process.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "text/Cp1252Literal.h"
#include "frontend/MainState.h"
#include "zarbowin/TableStore.h"
#include "xml/XmlDocument.h"
#include "import/ItacaToZarbo.h"
#include "import/Steps.h"
#include "jobs/TimeSlots.h"
#include "tools/lib/UnattendedUi.h"

namespace fs = std::filesystem;
using namespace tz;
using namespace tz::bench;

namespace {

// The steps one by one, in the driver's order, on the selection the whole run made.
void TimeSteps(const fs::path& document, const MainState& chosen, const fs::path& workDir) {
  XmlDocument doc;
  Stopwatch load;
  doc.Load(document);
  Line("  carga del documento: " + Figure(load.Seconds()) + " s");
  MainState state;
  state.XmlFileName = document;
  state.WorkDir = workDir;
  state.SelectedTemplate = chosen.SelectedTemplate;
  state.SelectedShift = chosen.SelectedShift;
  state.TextLanguage = chosen.TextLanguage;
  state.Sessions = chosen.Sessions;
  tools::UnattendedUi ui(document);
  TableStore tables(workDir);
  ImportRun run(doc, state, tables, ui);
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"ConvertTeachers", [&] { ConvertTeachers(run); }},
      {"ConvertCoursesAndGroups", [&] { ConvertCoursesAndGroups(run); }},
      {"ConvertSubjects", [&] { ConvertSubjects(run); }},
      {"ConvertOccupations", [&] { ConvertOccupations(run); }},
      {"ConvertRooms", [&] { ConvertRooms(run); }},
      {"ConvertTeachingAssignments", [&] { ConvertTeachingAssignments(run); }},
      {"ConvertGroupTimetables", [&] { ConvertGroupTimetables(run); }},
      {"ConvertOccupationTimetables", [&] { ConvertOccupationTimetables(run); }},
      {"RemoveIdleGroupsAndTeachers", [&] { RemoveIdleGroupsAndTeachers(run); }},
      {"BuildTimeSlots", [&] { BuildTimeSlots(run.state, run.tables); }}};
  for (const auto& [name, step] : steps) {
    Stopwatch watch;
    step();
    Line(std::string("  ") + name + ": " + Figure(watch.Seconds()) + " s");
  }
  Stopwatch commit;
  tables.Commit();
  Line("  Commit: " + Figure(commit.Seconds()) + " s");
}

// The same run in this process, then each step on its own.
int TimeStepsInProcess(const fs::path& scratch, const fs::path& document) {
  fs::create_directories(scratch / "ZTEMP");
  fs::create_directories(scratch / "ZTEMP-pasos");
  MainState state;
  state.WorkDir = scratch / "ZTEMP";
  tools::UnattendedUi ui(document);
  const ImportResult result = RunItacaToZarbo(state, ui);
  if (result.outcome != JobOutcome::Finished) {
    for (const std::string& error : ui.errors) Line("error: " + error);
    Line("la conversión no terminó"_cp1252);
    return 1;
  }
  Line("plantilla: " + state.SelectedTemplate);
  std::string rows = "filas:";
  for (const auto& [table, count] : result.rowsPerTable)
    rows += " " + table + " " + std::to_string(count);
  Line(rows);
  Line("sesiones de grupo aplicadas: " + std::to_string(result.counters.groupSessionsApplied) +
       ", de otra plantilla: " + std::to_string(result.counters.groupSessionsOtherTemplate) +
       "; sesiones de ocupación aplicadas: "_cp1252 +
       std::to_string(result.counters.occupationSessionsApplied));
  Line("por paso (en este proceso):");
  TimeSteps(document, state, scratch / "ZTEMP-pasos");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions options = ParseBenchOptions(argc, argv);
  try {
    for (const double factor : options.factors) {
      options.factor = factor;
      ScratchFolder scratch(options.keep);
      const fs::path document = GenerateBenchSchool(scratch.path(), options);
      const fs::path log = scratch.path() / "salida.txt";
      const fs::path workDir = scratch.path() / "ZTEMP-proceso";
      const ProcessRun parse =
          BestOf(3, {SelfPath(), "--parse-only", document.string()}, log, [] {});
      const ProcessRun whole = BestOf(
          3, {TZ_BATCH_TOOL, "to-zarbowin", "--workdir", workDir.string(), document.string()}, log,
          [&] {
            fs::remove_all(workDir);
            fs::create_directories(workDir);
          });
      ReportAgainstParse("ITACA -> ZarboWin", parse, whole, document);
      if (options.factors.size() == 1 && TimeStepsInProcess(scratch.path(), document) != 0)
        return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    Line(std::string("error: ") + e.what());
    return 1;
  }
}
