#include "cli/ReportOutput.h"

#include <cstddef>
#include <exception>
#include <ostream>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "os/PathText.h"

namespace tz::cli {
namespace {

// Enough to act on at a terminal; the report file has the rest.
constexpr std::size_t kItemsShown = 10;

}  // namespace

std::string ReportSummary(const RunReport& report, bool reportFileAsked) {
  std::string text;
  for (const auto& [label, value] : report.Facts()) text += label + ": " + value + "\n";
  text += "Filas escritas:\n";
  if (report.Rows().empty()) text += "  ninguna\n";
  for (const auto& [table, rows] : report.Rows())
    text += "  " + table + ": " + std::to_string(rows) + "\n";

  bool anyEntry = false;
  for (RunReport::Kind kind :
       {RunReport::Kind::LeftOut, RunReport::Kind::Incomplete, RunReport::Kind::Changed}) {
    const long total = report.Count(kind);
    if (total == 0) continue;
    anyEntry = true;
    text += std::string(KindHeading(kind)) + ": " + std::to_string(total) + "\n";
    for (const auto& [reason, count] : report.Reasons(kind)) {
      text += "  " + reason + ": " + std::to_string(count) + "\n";
      for (const std::string& item : report.Items(kind, reason, kItemsShown))
        text += "    " + item + "\n";
      if (count > static_cast<long>(kItemsShown))
        text += "    y " + std::to_string(count - static_cast<long>(kItemsShown)) + " más\n"_cp1252;
    }
  }
  if (anyEntry && !reportFileAsked)
    text += "Para verlo todo, elemento por elemento, repita la orden con --report ARCHIVO.\n";
  return text;
}

bool SaveReport(const RunReport& report, const std::optional<std::string>& file, std::ostream& out,
                std::ostream& err) {
  if (!file) return true;
  // The name is the terminal's UTF-8, as typed; on Windows not the ANSI code page.
  const std::filesystem::path path = PathFromUtf8(*file);
  try {
    // The same text as the windows' "Guardar…" (a test holds the two equal),
    // without the model's copy of every item: a large school's report is large.
    WriteReportFile(report, path);
  } catch (const std::exception& e) {
    err << "Error: " << Cp1252ToUtf8(e.what()) << "\n";
    return false;
  }
  out << "Informe escrito: " << path.string() << "\n";
  return true;
}

}  // namespace tz::cli
