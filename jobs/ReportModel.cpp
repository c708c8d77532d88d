/*
 * Copies a finished RunReport into a form that owns its texts. The title, facts and rows are
 * copied, and every entry's item is moved into a group for its kind and reason. The groups are
 * laid out by kind in kKinds order, and within a kind in the reason order that RunReport::Reasons
 * returns. Count, Notices and Text then only walk these groups. Text lays the report out as
 * RunReport::Text does, and WriteReportFile passes that text to WriteReportText.
 */
#include "jobs/ReportModel.h"

#include <algorithm>


namespace tz {
namespace {

// The order of the kinds in the report; the grouping in the constructor and the sections of Text
// both follow it.
constexpr RunReport::Kind kKinds[] = {RunReport::Kind::LeftOut, RunReport::Kind::Incomplete,
                                      RunReport::Kind::Changed};

}  // namespace

ReportModel::ReportModel(const RunReport& report)
    : title_(report.Title()), facts_(report.Facts()) {
  // Rows come from a std::map, so rows_ keeps them sorted by table name.
  rows_.assign(report.Rows().begin(), report.Rows().end());
  for (RunReport::Kind kind : kKinds)
    for (auto& [reason, count] : report.Reasons(kind)) {
      groups_.push_back({kind, reason, {}});
      // Each group reserves as many items as Reasons counted for it, so filling it below does not
      // reallocate.
      groups_.back().items.reserve(static_cast<std::size_t>(count));
    }
  // A run has a few reasons, met in long runs of the same one: the last group
  // found is tried first, then a linear look-up.
  auto last = groups_.begin();
  // Entries() names every element now. Every entry's kind and reason was counted by Reasons, so
  // the search always finds a group. With no entries, groups_ is empty and `last`, equal to end,
  // is never read.
  for (RunReport::Entry& entry : report.Entries()) {
    // On the first entry `last` is the first group, so any other kind or reason starts the search.
    if (last->kind != entry.kind || last->reason != entry.reason)
      last = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) {
        return g.kind == entry.kind && g.reason == entry.reason;
      });
    last->items.push_back(std::move(entry.item));
  }
}

// Sums the sizes of one kind's groups: two LeftOut groups of 300 and 21 items give 321.
long ReportModel::Count(RunReport::Kind kind) const {
  long count = 0;
  for (const Group& group : groups_)
    if (group.kind == kind) count += group.Count();
  return count;
}

long ReportModel::Notices() const {
  long count = 0;
  for (const Group& group : groups_) count += group.Count();
  return count;
}

std::string KindLine(RunReport::Kind kind, long count) {
  // A zero count prints "nada" in place of the number, e.g. "Escrito incompleto: nada".
  return std::string(KindHeading(kind)) + ": " + (count == 0 ? "nada" : std::to_string(count));
}

std::string GroupLine(const ReportModel::Group& group) {
  return group.reason + " (" + std::to_string(group.Count()) + ")";
}

std::string ReportModel::Text() const {
  std::string text;
  // Every line, the blank separators too, ends in "\r\n"; WriteReportText later drops the '\r'.
  const auto line = [&](const std::string& s) { text.append(s).append("\r\n"); };
  if (!title_.empty()) line(title_);
  for (const auto& [label, value] : facts_) line(label + ": " + value);

  line("");
  line("Filas escritas:");
  if (rows_.empty()) line("  ninguna");
  for (const auto& [table, rows] : rows_) line("  " + table + ": " + std::to_string(rows));

  // For each kind: a blank line, its total, then each of its groups with the items indented four
  // spaces.
  for (RunReport::Kind kind : kKinds) {
    line("");
    line(KindLine(kind, Count(kind)));
    for (const Group& group : groups_) {
      if (group.kind != kind) continue;
      line("  " + GroupLine(group) + ":");
      for (const std::string& item : group.items) line("    " + item);
    }
  }
  return text;
}

void WriteReportFile(const ReportModel& report, const std::filesystem::path& file) {
  WriteReportText(report.Text(), file);
}

}  // namespace tz
