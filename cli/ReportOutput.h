// ReportOutput: the run's report as the batch tool gives it — its counts in the
// summary and the whole of it in the file of --report.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "jobs/RunReport.h"

namespace tz::cli {

// Summary lines (Windows-1252) with the count of each reason of every kind
// of entry that occurred; nothing for a kind without entries.
std::string ReportCounts(const RunReport& report);

// Writes the report to `file` when one was asked for, as the report window's
// "Guardar…" does; false after printing the error on `err` when it cannot be written.
bool SaveReport(const RunReport& report, const std::optional<std::string>& file, std::ostream& out,
                std::ostream& err);

}  // namespace tz::cli
