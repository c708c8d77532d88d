/*
 * Builds a SOLUC table from a work directory's ASIGT rows. SlotsPerDay counts the template's
 * slots, and ReadAssignments turns each ASIGT row into a Row holding a whole number of sessions.
 * MakeSampleSolution then walks the rows in table order, giving each session the first cell that
 * both its group and its teacher have free; two Busy records, one for groups and one for teachers,
 * are shared by all rows. Every session becomes one output row, placed or not, and the table is
 * written only after other letter-case spellings of SOLUC are deleted.
 */
#include "tools/lib/SampleSolution.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "text/CodePage.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "text/TextHelpers.h"
#include "zarbowin/WorkDirectory.h"
#include "tools/lib/Dbase3Writer.h"
#include "os/PathText.h"

namespace fs = std::filesystem;

namespace tz::tools {
namespace {

// Days are numbered 1 to 5 in SOLUC; a DIA of 0 marks an unplaced session.
constexpr int kDays = 5;
// A broken HORAS must not make millions of rows.
constexpr int kMaxSessionsPerRow = 7 * 24;

// Column layout of SOLUC as name, dBase type ('C' text, 'N' number) and width, in the same order
// as the values each solution row lists.
const std::vector<Dbase3Field>& SolucFields() {
  static const std::vector<Dbase3Field> fields = {
      {"ASIG", 'C', 10},     {"TAREA", 'C', 10}, {"DIA", 'N', 2},  {"HORA", 'N', 3},
      {"CODGRUPO", 'C', 10}, {"PROF", 'C', 10},  {"AULA", 'C', 10}};
  return fields;
}

// Locates NAME.DBF in any letter case and throws the conversion hint when the path found is not an
// existing regular file.
fs::path ExistingTable(const fs::path& workDir, const std::string& name) {
  const fs::path file = FindFileNoCase(workDir, name + ".DBF");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec))
    throw Error("No existe la tabla " + name + " en " + PathText(workDir) +
                ": convierta antes el documento de ITACA a ZarboWin.");
  return file;
}

// Throws at the first listed field the table lacks, so the message names one field.
void RequireFields(const DbfTable& table, const std::string& name,
                   const std::vector<const char*>& fields) {
  for (const char* field : fields)
    if (!table.HasField(field))
      throw Error("La tabla " + name + " no tiene el campo " + field + ".");
}

// The template's slots per day: the distinct HORA values of DIASHORAST.
int SlotsPerDay(const fs::path& workDir) {
  DbfTable slots;
  slots.Open(ExistingTable(workDir, "DIASHORAST"), OpenMode::Shared);
  RequireFields(slots, "DIASHORAST", {"HORA"});
  std::set<std::string> hours;
  for (slots.First(); !slots.Eof(); slots.Next()) hours.insert(AllTrim(slots.GetText("HORA")));
  // Blank HORA values all trim to one empty value and count once. An empty table gives 0 slots,
  // which leaves every session unplaced even with placeAll.
  return static_cast<int>(hours.size());
}

// One ASIGT row as the placer sees it: codes kept as read, untrimmed, and the weekly hours turned
// into a count of sessions.
struct Row {
  std::string asig, tarea, group, teacher, room;
  int sessions = 0;
  bool task = false;
};

std::vector<Row> ReadAssignments(const fs::path& workDir) {
  DbfTable asigt;
  asigt.Open(ExistingTable(workDir, "ASIGT"), OpenMode::Shared);
  RequireFields(asigt, "ASIGT", {"CASIG", "CPROF", "CGRUP", "CAULA", "HORAS", "CTAREA"});
  std::vector<Row> rows;
  for (asigt.First(); !asigt.Eof(); asigt.Next()) {
    Row row;
    row.asig = asigt.GetText("CASIG");
    row.teacher = asigt.GetText("CPROF");
    row.group = asigt.GetText("CGRUP");
    row.room = asigt.GetText("CAULA");
    const std::string ctarea = asigt.GetText("CTAREA");
    // A task row carries its own code in CASIG and CTAREA.
    row.task = AllTrim(ctarea) == AllTrim(row.asig);
    row.tarea = ctarea;
    const double hours = asigt.GetFloat("HORAS");
    // HORAS is rounded up, so 2.5 hours gives 3 sessions and 0.2 gives 1. NaN, infinities, zero
    // and negatives give none, and anything above 168 is cut to 168.
    row.sessions = std::isfinite(hours) && hours > 0
                       ? static_cast<int>(std::min<double>(std::ceil(hours), kMaxSessionsPerRow))
                       : 0;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Who is busy when: one set of (day, slot) per group and per teacher code.
class Busy {
 public:
  // A blank owner never blocks, so rows without a group or teacher code place freely. Codes are
  // compared as stored, padding included.
  bool Free(const std::string& owner, int day, int slot) const {
    if (AllTrim(owner).empty()) return true;
    const auto found = cells_.find(owner);
    return found == cells_.end() || found->second.count({day, slot}) == 0;
  }
  // A blank owner is never recorded, matching Free.
  void Take(const std::string& owner, int day, int slot) {
    if (!AllTrim(owner).empty()) cells_[owner].insert({day, slot});
  }

 private:
  std::map<std::string, std::set<std::pair<int, int>>> cells_;
};

}  // namespace

SolutionSummary MakeSampleSolution(const fs::path& workDir, const SolutionOptions& options) {
  SolutionSummary summary;
  summary.slotsPerDay = SlotsPerDay(workDir);
  const std::vector<Row> assignments = ReadAssignments(workDir);

  Busy groups, teachers;
  std::vector<std::vector<std::string>> solution;
  // Counts sessions over all rows, not per row, so leaveUnplacedEvery thins the whole table
  // evenly: with 60, sessions 59, 119, 179 and so on are left out.
  long session = 0;
  for (std::size_t r = 0; r < assignments.size(); ++r) {
    const Row& row = assignments[r];
    (row.task ? summary.taskRows : summary.classRows) += 1;
    // Days this row already holds, so its later sessions prefer other days.
    std::set<int> usedDays;
    for (int k = 0; k < row.sessions; ++k, ++session) {
      int day = 0, slot = 0;
      const bool handful = !options.placeAll && options.leaveUnplacedEvery > 0 &&
                           session % options.leaveUnplacedEvery == options.leaveUnplacedEvery - 1;
      // Spread a row's sessions over the week: other days first, then any day.
      for (int pass = 0; pass < 2 && day == 0 && !handful; ++pass)
        for (int d = 0; d < kDays && day == 0; ++d) {
          // Row r's session k starts its search at day (r+k)%5+1 and moves on one day at a time:
          // row 2, session 1 tries 4, 5, 1, 2, 3. Pass 0 skips days in usedDays and pass 1 allows
          // them. The first slot free for both group and teacher wins.
          const int candidate =
              static_cast<int>((r + static_cast<std::size_t>(k) + static_cast<std::size_t>(d)) %
                               kDays) +
              1;
          if (pass == 0 && usedDays.count(candidate)) continue;
          for (int s = 1; s <= summary.slotsPerDay; ++s)
            if (groups.Free(row.group, candidate, s) && teachers.Free(row.teacher, candidate, s)) {
              day = candidate;
              slot = s;
              break;
            }
        }
      // With placeAll, a session that found no free cell is still given one, clashing: its
      // starting day and slot k%slotsPerDay+1. With 7 slots, session 9 goes to slot 3.
      if (day == 0 && options.placeAll && summary.slotsPerDay > 0) {
        day = static_cast<int>((r + static_cast<std::size_t>(k)) % kDays) + 1;
        slot = k % summary.slotsPerDay + 1;
      }
      if (day != 0) {
        groups.Take(row.group, day, slot);
        teachers.Take(row.teacher, day, slot);
        usedDays.insert(day);
        ++summary.placed;
      } else {
        ++summary.unplaced;
      }
      // Task rows drop the group and room here, although Busy still used the row's group while
      // placing them.
      solution.push_back({row.asig, row.task ? row.asig : row.tarea, IntToStr(day), IntToStr(slot),
                          row.task ? std::string() : row.group, row.teacher,
                          row.task ? std::string() : row.room});
    }
  }
  summary.rows = static_cast<long>(solution.size());

  // A SOLUC in another letter case would be found first by the readers.
  for (const fs::path& old : CaseVariants(workDir, "SOLUC.DBF"))
    if (old.filename() != "SOLUC.DBF") {
      // Each case variant other than the exact name is deleted, and a failed delete throws before
      // SOLUC.DBF is written.
      std::error_code ec;
      fs::remove(old, ec);
      if (ec) throw Error("No se puede borrar la tabla " + PathText(old) + ".");
    }
  // The new table is always written under the upper-case name.
  summary.file = workDir / "SOLUC.DBF";
  WriteDbase3(summary.file, SolucFields(), solution);
  return summary;
}

}  // namespace tz::tools
