// ReportModel: a finished run's report as the report windows show it and the
// batch tool writes it — the facts, the rows per table, and the entries
// grouped by kind and reason, each group with its items.
//
// It is a copy: it owns its texts and outlives the run and its document. Every
// element is named when it is built, so it is built only when someone looks.
// Text is Windows-1252, like the rest of the core.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "jobs/RunReport.h"

namespace tz {

class ReportModel {
 public:
  struct Group {
    RunReport::Kind kind;
    std::string reason;
    std::vector<std::string> items;  // in the order the run met them
    long Count() const { return static_cast<long>(items.size()); }
  };

  ReportModel() = default;
  explicit ReportModel(const RunReport& report);

  const std::string& Title() const { return title_; }
  // "label: value" pairs: documents, work folder, template, language.
  const std::vector<std::pair<std::string, std::string>>& Facts() const { return facts_; }
  const std::vector<std::pair<std::string, long>>& Rows() const { return rows_; }
  // By kind (left out, incomplete, changed), then by reason in the order they first occurred.
  const std::vector<Group>& Groups() const { return groups_; }
  long Count(RunReport::Kind kind) const;
  // Anything left out, written incomplete or stored changed.
  long Notices() const;

  // The whole report as plain Spanish text, lines separated by "\r\n".
  std::string Text() const;

 private:
  std::string title_;
  std::vector<std::pair<std::string, std::string>> facts_;
  std::vector<std::pair<std::string, long>> rows_;
  std::vector<Group> groups_;
};

// The whole report's line for a kind: "Dejado fuera: 321", "Escrito incompleto: nada".
std::string KindLine(RunReport::Kind kind, long count);
// A group's line: "de otra plantilla (300)".
std::string GroupLine(const ReportModel::Group& group);

// Writes the report's text to `file` as UTF-8, lines ended by "\n", replacing
// it: the file of the batch tool's --report and of the windows' "Guardar…".
// Throws Error naming the file when it cannot be written.
void WriteReportFile(const ReportModel& report, const std::filesystem::path& file);

}  // namespace tz
