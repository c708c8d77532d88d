#include "cli/ReportOutput.h"

#include <exception>
#include <ostream>

#include "jobs/ReportModel.h"
#include "text/CodePage.h"
#include "os/PathText.h"

namespace tz::cli {

std::string ReportCounts(const RunReport& report) {
  std::string text;
  for (RunReport::Kind kind :
       {RunReport::Kind::LeftOut, RunReport::Kind::Incomplete, RunReport::Kind::Changed}) {
    const long total = report.Count(kind);
    if (total == 0) continue;
    text += std::string(KindHeading(kind)) + ": " + std::to_string(total) + "\n";
    for (const auto& [reason, count] : report.Reasons(kind))
      text += "  " + reason + ": " + std::to_string(count) + "\n";
  }
  return text;
}

bool SaveReport(const RunReport& report, const std::optional<std::string>& file, std::ostream& out,
                std::ostream& err) {
  if (!file) return true;
  // The name is the terminal's UTF-8, as typed; on Windows not the ANSI code page.
  const std::filesystem::path path = PathFromUtf8(*file);
  try {
    // The same text as the windows' "Guardar…", from the same model.
    WriteReportFile(ReportModel(report), path);
  } catch (const std::exception& e) {
    err << "Error: " << Cp1252ToUtf8(e.what()) << "\n";
    return false;
  }
  out << "Informe escrito: " << path.string() << "\n";
  return true;
}

}  // namespace tz::cli
