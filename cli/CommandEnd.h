// CommandEnd: how both commands end once their job has run — the exit code and,
// after a finished run, the summary and the report file.
#pragma once

#include <optional>
#include <string>

#include "cli/ConsoleUi.h"
#include "jobs/JobOutcome.h"
#include "jobs/RunReport.h"

namespace tz::cli {

struct FinishedJob {
  JobOutcome outcome = JobOutcome::Failed;
  bool withoutTemplates = false;  // the document had no template to take
  const RunReport* report = nullptr;
};

// 2 when the template asked for (or the missing one) is a usage fault, 1 when the
// job did not finish or the report file cannot be written, 0 otherwise.
int EndCommand(ConsoleUi& ui, const FinishedJob& job,
               const std::optional<std::string>& templateOption,
               const std::optional<std::string>& reportFile);

}  // namespace tz::cli
