// SampleSolution: stands in for the timetabling program. From ASIGT and
// DIASHORAST of a work directory it places every session of every row in the
// first free slot of its group and teacher (days 1 to 5, the template's slots),
// and writes SOLUC as the program leaves it: one row per session, class rows
// with TAREA = the row's CTAREA, task rows with TAREA = ASIG, and DIA/HORA 0
// for a session left without a slot.
#pragma once

#include <filesystem>

namespace tz::tools {

struct SolutionOptions {
  // Every session gets a slot, a clash if nothing is free.
  bool placeAll = false;
  // Without placeAll: every n-th session is left unplaced as well (0: none),
  // so that a solution always shows some.
  int leaveUnplacedEvery = 60;
};

struct SolutionSummary {
  long rows = 0;  // SOLUC rows: one per session
  long classRows = 0;
  long taskRows = 0;
  long placed = 0;
  long unplaced = 0;
  int slotsPerDay = 0;  // distinct HORA values of DIASHORAST
  std::filesystem::path file;
};

// Reads WORKDIR/ASIGT.DBF and DIASHORAST.DBF (any letter case), replaces
// WORKDIR/SOLUC.DBF. Throws tz::Error saying which table is missing or wrong.
SolutionSummary MakeSampleSolution(const std::filesystem::path& workDir,
                                   const SolutionOptions& options);

}  // namespace tz::tools
