#include "jobs/RunReport.h"

#include <algorithm>

#include "data/CodePage.h"
#include "data/FileReplacement.h"

namespace tz {

void RunReport::SetFact(const std::string& label, std::string value) {
  for (auto& [known, text] : facts_)
    if (known == label) {
      text = std::move(value);
      return;
    }
  facts_.emplace_back(label, std::move(value));
}

void RunReport::Add(Kind kind, std::string reason, std::string item) {
  entries_.push_back({kind, std::move(reason), std::move(item)});
}

long RunReport::Count(Kind kind) const {
  return static_cast<long>(std::count_if(entries_.begin(), entries_.end(),
                                         [&](const Entry& e) { return e.kind == kind; }));
}

long RunReport::Count(Kind kind, const std::string& reason) const {
  return static_cast<long>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.kind == kind && e.reason == reason;
  }));
}

std::vector<std::pair<std::string, long>> RunReport::Reasons(Kind kind) const {
  std::vector<std::pair<std::string, long>> reasons;
  for (const Entry& e : entries_) {
    if (e.kind != kind) continue;
    auto known = std::find_if(reasons.begin(), reasons.end(),
                              [&](const auto& r) { return r.first == e.reason; });
    if (known == reasons.end())
      reasons.emplace_back(e.reason, 1);
    else
      ++known->second;
  }
  return reasons;
}

const char* KindHeading(RunReport::Kind kind) {
  switch (kind) {
    case RunReport::Kind::LeftOut:
      return "Dejado fuera";
    case RunReport::Kind::Incomplete:
      return "Escrito incompleto";
    case RunReport::Kind::Changed:
      return "Guardado con cambios";
  }
  return "";
}

std::string RunReport::Text() const {
  std::string text;
  const auto line = [&](const std::string& s) { text += s + "\r\n"; };
  if (!title_.empty()) line(title_);
  for (const auto& [label, value] : facts_) line(label + ": " + value);

  line("");
  line("Filas escritas:");
  if (rows_.empty()) line("  ninguna");
  for (const auto& [table, rows] : rows_) line("  " + table + ": " + std::to_string(rows));

  for (Kind kind : {Kind::LeftOut, Kind::Incomplete, Kind::Changed}) {
    line("");
    const long total = Count(kind);
    line(std::string(KindHeading(kind)) + ": " + (total == 0 ? "nada" : std::to_string(total)));
    for (const auto& [reason, count] : Reasons(kind)) {
      line("  " + reason + " (" + std::to_string(count) + "):");
      for (const Entry& e : entries_)
        if (e.kind == kind && e.reason == reason) line("    " + e.item);
    }
  }
  return text;
}

void WriteReportFile(const RunReport& report, const std::filesystem::path& file) {
  // One "\n" per line: every editor of both systems reads it.
  std::string text = report.Text();
  std::erase(text, '\r');
  ReplaceFileContent(file, Cp1252ToUtf8(text), "No se puede escribir el informe " + PathText(file));
}

}  // namespace tz
