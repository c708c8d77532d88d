// RunReport: what a conversion run did and what it left out, for the user to check.
//
// A job fills one while it runs: the facts of the run (documents read and
// written, template, language), the rows written per table, and every element
// or row left out, written incomplete or stored with a changed code, each
// identified as the user knows it (group, subject, teacher, day and order, or
// the SOLUC row) with its reason. Text is Windows-1252, like the rest of the core.
//
// A large school leaves out a hundred thousand sessions of other templates, and
// most runs never show them one by one: an element is kept as a handle and
// named only when the report's text or entries are read. Its document must
// live as long as the report: the job hands it over with Keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xml/XmlDocument.h"

namespace tz {

// The attributes that name an element in the report, in their order: an array
// with static storage, e.g. {"grupo", "curso", "contenido"}.
using ItemAttributes = std::span<const char* const>;

// How the report names an element: "grupo 1ESOA, contenido MAT1, docente 111A"
// from the given attributes that it has and are not empty, in their order.
std::string ElementItem(const XmlElement& element, ItemAttributes attributes);

class RunReport {
 public:
  enum class Kind {
    LeftOut,     // not written at all
    Incomplete,  // written without some of its data
    Changed      // written, with a code or text stored otherwise than it came
  };

  struct Entry {
    Kind kind;
    std::string reason;  // why, e.g. "de otra plantilla"
    std::string item;    // which, e.g. "grupo 1ESOA, asignatura MAT, día 1, orden 3"
  };

  explicit RunReport(std::string title = {}) : title_(std::move(title)) {}

  void SetTitle(std::string title) { title_ = std::move(title); }
  // A fact of the run, shown above the figures as "label: value" (set again: replaced).
  void SetFact(const std::string& label, std::string value);
  // Rows the run wrote into `table` (set again: replaced).
  void SetRows(const std::string& table, long rows) { rows_[table] = rows; }
  void Add(Kind kind, std::string_view reason, std::string item);
  // The element is named (ElementItem) when the report is read.
  void Add(Kind kind, std::string_view reason, const XmlElement& element,
           ItemAttributes attributes);
  // Keeps `owner`, the document of the elements added, alive with the report.
  void Keep(std::shared_ptr<const void> owner) { owners_.push_back(std::move(owner)); }

  const std::string& Title() const { return title_; }
  const std::vector<std::pair<std::string, std::string>>& Facts() const { return facts_; }
  const std::map<std::string, long>& Rows() const { return rows_; }
  std::vector<Entry> Entries() const;  // built on each call, the elements named then
  long Count(Kind kind) const;
  long Count(Kind kind, const std::string& reason) const;
  // The reasons of one kind with their counts, in the order they first occurred.
  std::vector<std::pair<std::string, long>> Reasons(Kind kind) const;
  // The first `limit` items of one kind and reason, in their order; only those are named.
  std::vector<std::string> Items(Kind kind, const std::string& reason, std::size_t limit) const;

  // The whole report as plain Spanish text, lines separated by "\r\n".
  std::string Text() const;

 private:
  std::string title_;
  std::vector<std::pair<std::string, std::string>> facts_;
  // An entry as kept, in 32 bytes: its item is either texts_[text] or the
  // element named by its attributes.
  struct Stored {
    XmlElement element;
    const char* const* attributes = nullptr;
    std::uint32_t reason = 0;  // in reasons_
    std::uint32_t text = 0;    // in texts_, when there is no element
    std::uint8_t attributeCount = 0;
    Kind kind = Kind::LeftOut;
  };
  std::uint32_t ReasonNumber(std::string_view reason);
  std::string ItemText(const Stored& entry) const;

  std::map<std::string, long> rows_;
  std::vector<std::string> reasons_;  // each distinct reason once
  std::deque<std::string> texts_;
  std::deque<Stored> entries_;  // grows without moving what it holds
  std::vector<std::shared_ptr<const void>> owners_;
};

// The heading of each kind's part of the report ("Dejado fuera", ...).
const char* KindHeading(RunReport::Kind kind);

// Writes the report's text to `file` as UTF-8, lines ended by "\n",
// replacing it. Throws Error naming the file when it cannot be written.
void WriteReportFile(const RunReport& report, const std::filesystem::path& file);
// The same for a report's text already made (the report model's).
void WriteReportText(std::string text, const std::filesystem::path& file);

}  // namespace tz
