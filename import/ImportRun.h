// ImportRun: what the steps of one ITACA to ZarboWin run share.
//
// The steps meet only through this: the loaded document, the main window's
// state, the run's tables and the user. Each step is one function in its own
// file (see Steps.h).
#pragma once

#include <string>
#include <unordered_set>

#include "text/Cp1252Literal.h"
#include "frontend/MainState.h"
#include "zarbowin/TableStore.h"
#include "text/TextHelpers.h"
#include "frontend/UserInterface.h"
#include "xml/XmlDocument.h"
#include "jobs/RunReport.h"

namespace tz {

// The case-sensitive name lists of the subject and occupation steps.
using NameList = std::unordered_set<std::string>;

// Figures for the batch tool's summary.
struct ImportCounters {
  long groupSessionsApplied = 0;
  long groupSessionsOtherTemplate = 0;
  long groupSessionsNotInCatalogue = 0;
  long groupSessionsUnknownTeacher = 0;  // applied with an empty teacher code
  long groupSessionsUnknownRoom = 0;     // applied without a room
  long occupationSessionsApplied = 0;
  long occupationSessionsOtherTemplate = 0;
  long occupationSessionsUnknownTeacher = 0;
  long occupationSessionsUnknownOccupation = 0;
  long codesChanged = 0;    // codes stored cut or with "?" (each also in the report)
  long textsShortened = 0;  // names and other texts stored cut or with "?"
};

struct ImportRun {
  ImportRun(XmlDocument& document, MainState& mainState, TableStore& runTables, UserInterface& user)
      : doc(document), state(mainState), tables(runTables), ui(user) {}

  XmlDocument& doc;  // a step lets go of a list that no later step reads
  MainState& state;
  TableStore& tables;
  UserInterface& ui;
  bool OnlySelectedTemplate = false;  // set by ConvertGroupTimetables
  NameList UsedSubjectCodes;          // codes given out (subjects and tasks)
  NameList SeenSubjectNames;          // names met (subjects and tasks)
  ImportCounters counters;
  RunReport report;  // every element left out, written incomplete or changed, with its reason
};

// A trimmed attribute, as every step reads the document.
inline std::string Attr(const XmlElement& element, const char* name) {
  return element.TrimmedAttribute(name);
}
// The same for a step that reads several attributes of each of many elements.
inline std::string Attr(XmlAttributeReader& element, const char* name) {
  return element.Trimmed(name);
}

// Valencian texts only for the exact text "VALENCIÁ".
inline bool IsValencian(const std::string& language) { return language == kValencian; }
inline const char* NameAttribute(const std::string& language) {
  return IsValencian(language) ? "nombre_val" : "nombre_cas";
}

}  // namespace tz
