// ReportOutput: the run's report as the batch tool gives it — in short as the
// summary and the whole of it in the file of --report.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "jobs/RunReport.h"

namespace tz::cli {

// The run's summary (Windows-1252), all of it from the report: its facts, the
// rows written, and for each kind of entry that occurred each reason with its
// count and items, the first ten of a reason and how many more. A run with
// entries and no report file asked for ends with how to get one.
std::string ReportSummary(const RunReport& report, bool reportFileAsked);

// Writes the report to `file` when one was asked for, as the report window's
// "Guardar…" does; false after printing the error on `err` when it cannot be written.
bool SaveReport(const RunReport& report, const std::optional<std::string>& file, std::ostream& out,
                std::ostream& err);

}  // namespace tz::cli
