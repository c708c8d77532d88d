/*
 * Gathers the facts, written rows and noted entries of a run. An entry stores its reason as an
 * index into reasons_, where each reason is kept once. Its item is either a text in texts_ or an
 * element handle with its attribute list. An element is named by ElementItem only when Entries,
 * Items or Text read it. Every reading walks entries_ in the order the entries were added.
 * WriteReportText turns the Windows-1252 text into UTF-8 with "\n" line ends.
 */
#include "jobs/RunReport.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/TextHelpers.h"
#include "os/FileReplacement.h"
#include "os/PathText.h"

namespace tz {

void RunReport::SetFact(const std::string& label, std::string value) {
  // A fact set again is replaced where it stands, so it keeps its first position.
  for (auto& [known, text] : facts_)
    if (known == label) {
      text = std::move(value);
      return;
    }
  facts_.emplace_back(label, std::move(value));
}

std::string ElementItem(const XmlElement& element, ItemAttributes attributes) {
  std::string item;
  std::string raw;
  for (const char* name : attributes) {
    if (!element.TryAttribute(name, raw)) continue;
    const std::string_view value = AllTrimView(raw);
    if (value.empty()) continue;
    // Two attribute names get shorter labels, and any other is shown as named: dia_semana 1 and
    // sesion_orden 3 give "día 1, orden 3".
    const std::string_view label = std::string_view(name) == "dia_semana"     ? "día"_cp1252
                                   : std::string_view(name) == "sesion_orden" ? "orden"
                                                                              : name;
    if (!item.empty()) item += ", ";
    item.append(label).append(" ").append(value);
  }
  // An element whose listed attributes are all missing or blank is shown as "(sin datos)".
  return item.empty() ? "(sin datos)" : item;
}

std::uint32_t RunReport::ReasonNumber(std::string_view reason) {
  // A run has a few reasons, added in long runs of the same one.
  if (!entries_.empty() && reasons_[entries_.back().reason] == reason)
    return entries_.back().reason;
  const auto known = std::find(reasons_.begin(), reasons_.end(), reason);
  if (known != reasons_.end()) return static_cast<std::uint32_t>(known - reasons_.begin());
  // A new reason is appended, and its index is its position.
  reasons_.emplace_back(reason);
  return static_cast<std::uint32_t>(reasons_.size() - 1);
}

void RunReport::Add(Kind kind, std::string_view reason, std::string item) {
  Stored entry;
  entry.kind = kind;
  entry.reason = ReasonNumber(reason);
  // The item's index in texts_; a deque keeps earlier strings in place as it grows.
  entry.text = static_cast<std::uint32_t>(texts_.size());
  texts_.push_back(std::move(item));
  entries_.push_back(entry);
}

void RunReport::Add(Kind kind, std::string_view reason, const XmlElement& element,
                    ItemAttributes attributes) {
  // attributeCount is one byte, so a list of more than 255 names is refused.
  if (attributes.size() > UINT8_MAX) throw std::logic_error("too many attributes name an item");
  Stored entry;
  entry.kind = kind;
  entry.reason = ReasonNumber(reason);
  entry.element = element;
  static constexpr const char* kNone[1] = {nullptr};  // an element named by nothing is still one
  // ItemText tells an element entry from a text entry by a non-null attributes pointer. An empty
  // list therefore still points at kNone, and its count of 0 names it "(sin datos)".
  entry.attributes = attributes.empty() ? kNone : attributes.data();
  entry.attributeCount = static_cast<std::uint8_t>(attributes.size());
  entries_.push_back(entry);
}

std::string RunReport::ItemText(const Stored& entry) const {
  if (!entry.attributes) return texts_[entry.text];
  return ElementItem(entry.element, ItemAttributes(entry.attributes, entry.attributeCount));
}

std::vector<RunReport::Entry> RunReport::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(entries_.size());
  for (const Stored& e : entries_) entries.push_back({e.kind, reasons_[e.reason], ItemText(e)});
  return entries;
}

long RunReport::Count(Kind kind) const {
  return static_cast<long>(std::count_if(entries_.begin(), entries_.end(),
                                         [&](const Stored& e) { return e.kind == kind; }));
}

long RunReport::Count(Kind kind, const std::string& reason) const {
  return static_cast<long>(std::count_if(entries_.begin(), entries_.end(), [&](const Stored& e) {
    return e.kind == kind && reasons_[e.reason] == reason;
  }));
}

std::vector<std::pair<std::string, long>> RunReport::Reasons(Kind kind) const {
  // Counts by reason index in first-seen order, and maps the indexes to their texts only at the
  // end.
  std::vector<std::pair<std::uint32_t, long>> numbers;
  for (const Stored& e : entries_) {
    if (e.kind != kind) continue;
    auto known = std::find_if(numbers.begin(), numbers.end(),
                              [&](const auto& r) { return r.first == e.reason; });
    if (known == numbers.end())
      numbers.emplace_back(e.reason, 1);
    else
      ++known->second;
  }
  std::vector<std::pair<std::string, long>> reasons;
  for (const auto& [number, count] : numbers) reasons.emplace_back(reasons_[number], count);
  return reasons;
}

std::vector<std::string> RunReport::Items(Kind kind, const std::string& reason,
                                          std::size_t limit) const {
  std::vector<std::string> items;
  for (const Stored& e : entries_) {
    // The limit is checked before each entry, so a limit of 0 names nothing, and entries past the
    // limit are never named.
    if (items.size() == limit) break;
    if (e.kind == kind && reasons_[e.reason] == reason) items.push_back(ItemText(e));
  }
  return items;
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
  // Reached only for a value outside the three kinds.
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
    // Each reason scans all entries again, naming its items as they are printed, so the time grows
    // with the number of reasons times the number of entries.
    for (const auto& [reason, count] : Reasons(kind)) {
      line("  " + reason + " (" + std::to_string(count) + "):");
      for (const Stored& e : entries_)
        if (e.kind == kind && reasons_[e.reason] == reason) line("    " + ItemText(e));
    }
  }
  return text;
}

void WriteReportFile(const RunReport& report, const std::filesystem::path& file) {
  WriteReportText(report.Text(), file);
}

void WriteReportText(std::string text, const std::filesystem::path& file) {
  // One "\n" per line: every editor of both systems reads it.
  std::erase(text, '\r');
  // Converts to UTF-8 and replaces the file; a failure's message names the file.
  ReplaceFileContent(file, Cp1252ToUtf8(text), "No se puede escribir el informe " + PathText(file));
}

}  // namespace tz
