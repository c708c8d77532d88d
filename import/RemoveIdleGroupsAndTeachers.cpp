// RemoveIdleGroupsAndTeachers: when only the chosen template's data were taken,
// the groups and teachers without any row in ASIGT (class or task) are taken
// out of GRUPOST and PROFT. The user is asked first when a group is idle; the
// answer "No" keeps everything. Idle teachers alone go without asking.
#include <string>

#include "import/Questions.h"
#include "import/Steps.h"
#include "jobs/TableRows.h"
#include "text/Error.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

bool HasClasses(DbfTable& classes, const char* classField, const std::string& code) {
  return classes.Locate(classField, {code});
}

bool AnyIdle(DbfTable& groups, DbfTable& classes) {
  for (groups.First(); !groups.Eof(); groups.Next())
    if (!HasClasses(classes, asigt::kCGrup, groups.GetText(grupost::kAbrev))) return true;
  return false;
}

// Deletes the rows whose codeField is in no row of ASIGT as classField, then
// packs; each row removed goes into the report as `what` (its ZarboWin and ITACA codes).
void RemoveIdle(ImportRun& run, DbfTable& table, const char* codeField, DbfTable& classes,
                const char* classField, const std::string& reason, const std::string& what,
                const char* itacaField) {
  DeleteWhere(table, [&](const DbfTable& row) {
    const std::string code = row.GetText(codeField);
    if (HasClasses(classes, classField, code)) return false;
    run.report.Add(
        RunReport::Kind::LeftOut, reason,
        what + " " + AllTrim(code) + " (ITACA " + AllTrim(row.GetText(itacaField)) + ")");
    return true;
  });
  try {
    table.Pack();
  } catch (const Error&) {
    // A failed pack leaves the rows marked deleted, which no reader sees.
  }
  table.Close();
}

}  // namespace

void RemoveIdleGroupsAndTeachers(ImportRun& run) {
  if (!run.OnlySelectedTemplate) return;
  DbfTable classes = run.tables.Open(WorkTable::AsigT, OpenMode::Exclusive);
  DbfTable teachers = run.tables.Open(WorkTable::ProfT, OpenMode::Exclusive);
  DbfTable groups = run.tables.Open(WorkTable::GruposT, OpenMode::Exclusive);

  if (AnyIdle(groups, classes) && !run.ui.Confirm(Question::IdleRemoval, kIdleRemovalQuestion))
    return;
  RemoveIdle(run, groups, grupost::kAbrev, classes, asigt::kCGrup,
             "grupo sin clases en la plantilla, quitado", "grupo", grupost::kClave);
  RemoveIdle(run, teachers, proft::kAbrev, classes, asigt::kCProf,
             "profesor sin clases en la plantilla, quitado", "profesor", proft::kDni);
}

}  // namespace tz
