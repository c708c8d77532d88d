#include "import/ItacaToZarbo.h"

#include <memory>
#include <string>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "itaca/Itaca.h"
#include "zarbowin/WorkDirectory.h"
#include "zarbowin/WorkTables.h"
#include "import/Steps.h"
#include "import/StoredText.h"
#include "jobs/JobFrame.h"
#include "jobs/TimeSlots.h"
#include "templates/TemplateModel.h"
#include "os/PathText.h"

namespace tz {
namespace {

void TakeTemplateChoice(MainState& state, UserInterface& ui, const XmlDocument& doc) {
  state.SelectedTemplate.clear();
  TemplateChoice choice = ui.RunTemplateDialog(TemplateDialogMode::ItacaToZarbo, state, doc);
  // A dialog closed on a code the document lacks would rebuild ASIGT without classes.
  CheckTemplateInDocument(doc, choice.TemplateCode, state.XmlFileName);
  state.SelectedTemplate = choice.TemplateCode;
  state.TextLanguage = choice.Language;
  state.SelectedShift = choice.TemplateShift;
  state.Sessions = std::move(choice.Sessions);
}

// Teachers come first so that the groups' tutors are this run's teachers and a
// first run on an empty work directory finds a PROFT to read. The school's
// lists are let go once no later step reads them: the catalogue of classes and
// the sessions then have that room (the sessions and the templates stay, as
// the report and the template's code are read from them).
void RunSteps(ImportRun& run) {
  ConvertTeachers(run);
  ConvertCoursesAndGroups(run);
  ConvertSubjects(run);
  ConvertOccupations(run);
  ConvertRooms(run);
  run.UsedSubjectCodes = {};  // read by the subject and occupation steps alone
  run.SeenSubjectNames = {};
  run.doc.Release({itaca::kTeachers, itaca::kCourses, itaca::kTeachings, itaca::kCourseGroups,
                   itaca::kGroups, itaca::kOccupations, itaca::kRooms});
  ConvertTeachingAssignments(run);  // lets the contents go
  ConvertGroupTimetables(run);
  ConvertOccupationTimetables(run);
  RemoveIdleGroupsAndTeachers(run);
  BuildTimeSlots(run.state, run.tables);
}

// DIASHORAST keeps the template's code for the way back to ITACA: from its
// element, or from a session when the document names it only there.
void NoteTemplateCode(ImportRun& run) {
  for (const XmlElement& element : run.doc.SelectNodes(itaca::kTemplates))
    if (Attr(element, "codigo") == run.state.SelectedTemplate) {
      NoteStoredCode(run, WorkTable::DiasHorasT, diashorast::kPlantilla, element, "codigo",
                     "plantilla horaria");
      return;
    }
  for (const XmlElement& session : run.doc.SelectNodes(itaca::kTemplateSessions))
    if (Attr(session, "plantilla") == run.state.SelectedTemplate) {
      NoteStoredCode(run, WorkTable::DiasHorasT, "PLANTILLA", session, "plantilla",
                     "plantilla horaria");
      return;
    }
}

// The summary's figures come from the report, like everything else it says.
void NoteAppliedSessions(RunReport& report, const ImportCounters& counters) {
  report.SetFact("Sesiones de grupo aplicadas", std::to_string(counters.groupSessionsApplied));
  report.SetFact("Sesiones de ocupación aplicadas"_cp1252,
                 std::to_string(counters.occupationSessionsApplied));
}

std::map<std::string, long> CountRows(const TableStore& tables) {
  std::map<std::string, long> rows;
  for (WorkTable table : RebuiltTables()) {
    DbfTable opened = tables.Open(table, OpenMode::Shared);
    rows[TableName(table)] = opened.RowCount();
  }
  return rows;
}

}  // namespace

ImportResult RunItacaToZarbo(MainState& state, UserInterface& ui) {
  ImportResult result;
  result.report.SetTitle("Informe de la transformación de ITACA a ZarboWin"_cp1252);
  JobFrame frame(state, ui);
  frame.ChooseDocument();
  if (!FileExists(state.XmlFileName)) {
    result.outcome = frame.MissingFile("No existe archivo");
    return result;
  }

  result.outcome = frame.Run(
      [&] {
        // A document that does not parse, or is not an ITACA document, would
        // rebuild every table without rows: it is refused before anything is touched.
        // Shared with the report, whose items are read from it when it is shown.
        const auto document = std::make_shared<XmlDocument>();
        XmlDocument& doc = *document;
        itaca::LoadDocument(doc, state.XmlFileName);
        itaca::CheckSchoolExport(doc, state.XmlFileName);

        // Without a template every session would be another template's and the
        // idle removal would empty GRUPOST and PROFT.
        try {
          CheckDocumentHasTemplates(doc, state.XmlFileName);
        } catch (const NoTemplateError&) {
          result.withoutTemplates = true;
          throw;
        }
        TakeTemplateChoice(state, ui, doc);

        WaitCursor cursor(ui);

        // All or nothing: the steps write in staging, and only a run in which every
        // step succeeded replaces the work directory's tables.
        TableStore tables(state.WorkDir);
        ImportRun run(doc, state, tables, ui);
        std::map<std::string, long> rows;
        try {
          tables.CheckNotHeld(RebuiltTables());
          RunSteps(run);
          NoteTemplateCode(run);
          rows = CountRows(tables);
          tables.Commit();
        } catch (const Error& e) {
          // The user knows the work folder's tables, not the run's staging copies.
          throw Error(tables.InWorkDirNames(e.what()));
        }

        RunReport& report = run.report;
        report.Keep(document);
        report.SetTitle(result.report.Title());
        report.SetFact("Documento de ITACA", PathText(state.XmlFileName));
        report.SetFact("Tablas escritas en", PathText(state.WorkDir));
        report.SetFact("Plantilla horaria", state.SelectedTemplate);
        report.SetFact("Idioma", state.TextLanguage);
        NoteAppliedSessions(report, run.counters);
        for (const auto& [table, count] : rows) report.SetRows(table, count);
        result.report = std::move(report);
        result.counters = run.counters;
        result.rowsPerTable = std::move(rows);
      },
      &result.report);
  return result;
}

}  // namespace tz
