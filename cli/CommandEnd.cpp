#include "cli/CommandEnd.h"

#include <iostream>

#include "cli/ReportOutput.h"
#include "text/CodePage.h"
#include "text/Cp1252Literal.h"

namespace tz::cli {

int EndCommand(ConsoleUi& ui, const FinishedJob& job,
               const std::optional<std::string>& templateOption,
               const std::optional<std::string>& reportFile) {
  if (ui.TemplateRefused() && !templateOption)
    ui.ShowError("Indique la plantilla horaria con --template CÓDIGO."_cp1252);
  if (ui.TemplateRefused() || (job.withoutTemplates && templateOption)) return 2;
  if (job.outcome != JobOutcome::Finished) return 1;
  // Built as Windows-1252 like every text of the core, converted once for the terminal.
  std::cout << "\n" << Cp1252ToUtf8(ReportSummary(*job.report, reportFile.has_value()));
  return SaveReport(*job.report, reportFile, std::cout, std::cerr) ? 0 : 1;
}

}  // namespace tz::cli
