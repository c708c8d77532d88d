#include "export/ZarboToItaca.h"

#include <exception>
#include <string>
#include <system_error>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "itaca/Itaca.h"
#include "zarbowin/TableStore.h"
#include "text/TextHelpers.h"
#include "zarbowin/WorkDirectory.h"
#include "xml/XmlDocument.h"
#include "export/ExportRun.h"
#include "export/WorkTablesOrigin.h"
#include "jobs/JobFrame.h"
#include "jobs/TimeSlots.h"
#include "templates/TemplateModel.h"
#include "os/PathText.h"
#include "zarbowin/WorkTables.h"

namespace fs = std::filesystem;

namespace tz {
namespace {

const char* const kNotice =
    "Deberá Abrir el fichero XML de ITACA,\r\ndesde el cual realizó la Importación a ZarboWin"_cp1252;
const char* const kNoFile = "No existe archivo XML o Solución."_cp1252;

// The text of kNoFile goes on as it is; the next line says which file is
// missing and where it was looked for.
std::string MissingFileText(const MainState& state, const fs::path& soluc) {
  if (state.XmlFileName.empty())
    return std::string(kNoFile) + "\r\nNo se ha elegido ningún documento de ITACA."_cp1252;
  if (!FileExists(state.XmlFileName))
    return std::string(kNoFile) + "\r\nNo existe el documento de ITACA " +
           PathText(state.XmlFileName) + ".";
  return std::string(kNoFile) +
         "\r\nNo existe la solución SOLUC.DBF en la carpeta de trabajo "_cp1252 +
         PathText(soluc.parent_path()) + ".";
}

// Thrown through the job frame when the user declines another template; the
// run then ends with nothing shown, since the user chose to stop it.
struct TemplateDeclinedStop {
  DeclinedTemplate declined;
};

std::string OtherTemplateQuestion(const std::string& stored, const std::string& chosen,
                                  const fs::path& workDir) {
  return "Las tablas de trabajo de la carpeta " + PathText(workDir) +
         " se prepararon para la plantilla horaria '" + stored + "' (la de DIASHORAST), y se ha " +
         "elegido la plantilla '" + chosen +
         "'. Las sesiones de la solución quedarían en las "_cp1252 +
         "horas de otra plantilla.\r\n¿Desea exportar el horario con la plantilla '"_cp1252 +
         chosen + "'?";
}

// Asked after the dialog and before anything is rebuilt.
void ConfirmTemplate(UserInterface& ui, const std::string& stored, const std::string& chosen,
                     const fs::path& workDir) {
  if (stored.empty() || SameTemplate(stored, chosen)) return;
  if (!ui.Confirm(Question::OtherTemplate, OtherTemplateQuestion(stored, chosen, workDir)))
    throw TemplateDeclinedStop{{chosen, stored}};
}

struct Header {
  std::string codigo, denominacion, curso, version;
};

// Read before the template dialog: a file that cannot give the header would
// otherwise fail only after DIASHORAST had been rebuilt for nothing.
Header LoadHeader(XmlDocument& doc, const fs::path& file) {
  itaca::LoadDocument(doc, file);
  const XmlElement root = doc.DocumentElement();
  for (const char* name : {"codigo", "denominacion", "curso", "version"}) {
    if (!root.HasAttribute(name))
      throw Error("Al elemento centro del documento " + PathText(file) + " le falta el atributo " +
                  name + ".");
  }
  return {AllTrim(root.Attribute("codigo")), AllTrim(root.Attribute("denominacion")),
          AllTrim(root.Attribute("curso")), AllTrim(root.Attribute("version"))};
}

// SOLUC comes from another program: its fields are checked by name before the walks.
void CheckSolucFields(const DbfTable& soluc) {
  for (const std::string& field : SolucFieldsRead()) {
    if (!soluc.HasField(field))
      throw Error("A la tabla " + PathText(soluc.FilePath()) + " le falta el campo " + field + ".");
  }
}

ExportTables OpenTables(const TableStore& tables) {
  // Braced initialisation runs in order: the tables open as ZarboWin expects them to.
  return ExportTables{tables.Open(WorkTable::Soluc, OpenMode::Exclusive),
                      tables.Open(WorkTable::GruposT, OpenMode::Exclusive),
                      tables.Open(WorkTable::CursosT, OpenMode::Exclusive),
                      tables.Open(WorkTable::ProfT, OpenMode::Exclusive),
                      tables.Open(WorkTable::AulaT, OpenMode::Exclusive),
                      tables.Open(WorkTable::AsigNomT, OpenMode::Exclusive),
                      tables.Open(WorkTable::DiasHorasT, OpenMode::Exclusive),
                      tables.Open(WorkTable::AsigT, OpenMode::Exclusive)};
}

void CloseTables(ExportTables& t) {
  for (DbfTable* table :
       {&t.soluc, &t.grupos, &t.cursos, &t.prof, &t.aulas, &t.nomAsg, &t.tramos, &t.asig})
    table->Close();
}

// `doc` has no root by now: the new one takes its place.
void BuildDocument(XmlDocument& doc, const Header& header, const std::string& exportDate,
                   ExportRun& run) {
  XmlElement root = doc.AppendDocumentElement("centro");
  root.SetAttribute("codigo", header.codigo);
  root.SetAttribute("denominacion", header.denominacion);
  root.SetAttribute("curso", header.curso);
  root.SetAttribute("fecha_exportacion", exportDate);
  root.SetAttribute("version", header.version);
  WriteGroupTimetableRecords(run, root);
  WriteOccupationTimetableRecords(run, root);
}

// The document and the new DIASHORAST go in place together, or neither does.
void SaveAndCommit(const XmlDocument& doc, TableStore& tables, const fs::path& output) {
  tables.StageFile(output, doc.SaveToString(),
                   "No se puede escribir el documento " + PathText(output));
  tables.Commit();
}

}  // namespace

fs::path OutputFileFor(const fs::path& xmlFile) {
  return xmlFile.parent_path() / ("ResultadoDivava" + xmlFile.filename().string());
}

ExportResult RunZarboToItaca(MainState& state, UserInterface& ui) {
  return RunZarboToItaca(state, ui, SystemNow);
}

ExportResult RunZarboToItaca(MainState& state, UserInterface& ui, const ExportClock& clock) {
  ExportResult result;
  result.report.SetTitle("Informe de la transformación de ZarboWin a ITACA"_cp1252);
  JobFrame frame(state, ui);
  ui.ShowMessage(kNotice);
  frame.ChooseDocument();
  const fs::path soluc = FindFileNoCase(state.WorkDir, TableFileName(WorkTable::Soluc));
  if (!FileExists(state.XmlFileName) || !FileExists(soluc)) {
    result.outcome = frame.MissingFile(MissingFileText(state, soluc));
    return result;
  }

  const auto work = [&] {
    // Held from here on: what a killed run left is cleared before anything is read.
    TableStore tables(state.WorkDir);
    tables.ClearLeftoversBeside(OutputFileFor(state.XmlFileName));
    CheckWorkTablesPresent(state.WorkDir);
    XmlDocument doc;
    const Header header = LoadHeader(doc, state.XmlFileName);
    CheckDocumentOfWorkTables(doc, state.XmlFileName, state.WorkDir);
    // What the import refuses cannot come back either.
    try {
      CheckDocumentHasTemplates(doc, state.XmlFileName);
    } catch (const NoTemplateError&) {
      result.withoutTemplates = true;
      throw;
    }
    const std::string storedTemplate = TemplateOfWorkTables(state.WorkDir);

    const TemplateChoice choice =
        ui.RunTemplateDialog(TemplateDialogMode::ZarboToItaca, state, doc);
    // A code typed with blanks around it means the code itself.
    const std::string chosenTemplate = AllTrim(choice.TemplateCode);
    ConfirmTemplate(ui, storedTemplate, chosenTemplate, state.WorkDir);
    state.SelectedTemplate = chosenTemplate;
    state.Sessions = choice.Sessions;
    result.report.SetFact("Documento de ITACA", PathText(state.XmlFileName));
    result.report.SetFact("Carpeta de trabajo", PathText(state.WorkDir));
    result.report.SetFact("Plantilla horaria", state.SelectedTemplate);
    result.report.SetFact("Idioma", state.TextLanguage);
    // Everything the run reads of the old document has been read: its
    // elements and text go before the tables are, so the two are never held
    // together. The markup around the root stays for the new document.
    doc.RemoveDocumentElement();

    try {
      BuildTimeSlots(state, tables);

      WaitCursor cursor(ui);
      ExportTables open = OpenTables(tables);
      CheckSolucFields(open.soluc);
      ExportRun run{open, state.SelectedTemplate, result.counters, result.report};
      BuildDocument(doc, header, ExportDateText(clock()), run);
      CloseTables(open);

      result.outputFile = OutputFileFor(state.XmlFileName);
      SaveAndCommit(doc, tables, result.outputFile);
      result.report.SetFact("Documento escrito", PathText(result.outputFile));
      result.report.SetRows("horario_grupo", result.counters.classRecords);
      result.report.SetRows("horario_ocupacion", result.counters.occupationRecords);
    } catch (const Error& e) {
      throw Error(tables.InWorkDirNames(e.what()));
    }
  };
  try {
    result.outcome = frame.Run(work, &result.report);
  } catch (const TemplateDeclinedStop& stop) {
    result.outcome = JobOutcome::Failed;
    result.declined = stop.declined;
  }
  if (result.outcome != JobOutcome::Finished) result.outputFile.clear();
  return result;
}

}  // namespace tz
