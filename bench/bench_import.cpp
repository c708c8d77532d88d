// bench_import: how long the ITACA to ZarboWin conversion of a very large
// school takes next to parsing its document alone.
//
//   bench_import [--factor F] [--seed S] [--keep]     (factor 10 by default)
//
// The conversion runs unattended: first template, No to the several-templates
// question, Yes to the removal of idle groups and teachers.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "data/MainState.h"
#include "data/TableStore.h"
#include "data/XmlDocument.h"
#include "import/ItacaToZarbo.h"
#include "import/Steps.h"
#include "jobs/TimeSlots.h"
#include "tools/lib/UnattendedUi.h"

namespace fs = std::filesystem;
using namespace tz;
using namespace tz::bench;

namespace {

double ParseSeconds(const fs::path& file) {
  double best = 1e9;
  for (int attempt = 0; attempt < 3; ++attempt) {
    XmlDocument doc;
    Stopwatch watch;
    if (!doc.Load(file)) {
      Line("el documento no se puede leer: " + doc.LoadError());
      std::exit(1);
    }
    best = std::min(best, watch.Seconds());
  }
  return best;
}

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
  state.SessionLines = chosen.SessionLines;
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

}  // namespace

int main(int argc, char** argv) {
  const BenchOptions options = ParseBenchOptions(argc, argv);
  try {
    ScratchFolder scratch(options.keep);
    const fs::path document = GenerateBenchSchool(scratch.path(), options);
    fs::create_directories(scratch.path() / "ZTEMP");
    fs::create_directories(scratch.path() / "ZTEMP-pasos");

    const double parse = ParseSeconds(document);

    MainState state;
    state.WorkDir = scratch.path() / "ZTEMP";
    tools::UnattendedUi ui(document);
    Stopwatch watch;
    const ImportResult result = RunItacaToZarbo(state, ui);
    const double whole = watch.Seconds();
    if (result.outcome != JobOutcome::Finished) {
      for (const std::string& error : ui.errors) Line("error: " + error);
      Line("la conversión no terminó");
      return 1;
    }

    Line("plantilla: " + state.SelectedTemplate);
    std::string rows = "filas:";
    for (const auto& [table, count] : result.rowsPerTable) rows += " " + table + " " + std::to_string(count);
    Line(rows);
    Line("sesiones de grupo aplicadas: " + std::to_string(result.counters.groupSessionsApplied) +
         ", de otra plantilla: " + std::to_string(result.counters.groupSessionsOtherTemplate) +
         "; sesiones de ocupación aplicadas: " + std::to_string(result.counters.occupationSessionsApplied));
    Line("análisis del documento (el mejor de 3): " + Figure(parse) + " s");
    Line("conversión ITACA -> ZarboWin completa: " + Figure(whole) + " s");
    Line("proporción conversión / análisis: " + Figure(whole / parse, 1));
    Line("memoria máxima del proceso: " + Figure(PeakMegabytes(), 1) + " MB");
    Line("por paso:");
    TimeSteps(document, state, scratch.path() / "ZTEMP-pasos");
    return 0;
  } catch (const std::exception& e) {
    Line(std::string("error: ") + e.what());
    return 1;
  }
}
