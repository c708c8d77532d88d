// StoredText: ITACA texts in the form the work tables keep them.
//
// A field holds a code or name cut to its width, and a character Windows-1252
// lacks as "?". Every lookup of a document code in a table compares the form
// stored, so that a code that did not fit still finds its row; and the report
// names each code stored changed, which ITACA will not recognise when the
// timetable goes back.
#pragma once

#include <initializer_list>
#include <string>

#include "zarbowin/WorkTables.h"
#include "import/ImportRun.h"

namespace tz {

// `value` as `field` of `table` reads it back: cut to the width, trailing blanks dropped.
std::string StoredForm(WorkTable table, const char* field, const std::string& value);

// Reports (RunReport::Kind::Changed) and counts `attribute` of `element` when
// `field` stores it changed. `what` names the element for the user
// ("docente García López, Ana").
void NoteStoredCode(ImportRun& run, WorkTable table, const char* field, const XmlElement& element,
                    const char* attribute, const std::string& what);

// Reports (RunReport::Kind::Changed) and counts a name or other text that
// `field` stores with fewer characters than `text` had, or with "?" for
// characters of `attributes` of `element` that Windows-1252 lacks.
void NoteStoredText(ImportRun& run, WorkTable table, const char* field, const std::string& text,
                    const XmlElement& element, std::initializer_list<const char*> attributes);

}  // namespace tz
