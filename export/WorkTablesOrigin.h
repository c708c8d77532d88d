// Checks that the chosen document and template are the ones the work tables
// were built from, so that one school's timetable never goes out under another
// school's header or on another template's times.
#pragma once

#include <filesystem>
#include <string>

#include "xml/XmlDocument.h"

namespace tz {

// Throws tz::Error "No existe el archivo <table>." for the first work table
// that the ZarboWin to ITACA job reads (SOLUC aside, which it asks about
// first) and `workDir` lacks: DIASHORAST would otherwise be rebuilt for no
// template and the answer written without a record.
void CheckWorkTablesPresent(const std::filesystem::path& workDir);

// Throws tz::Error naming the document and the work folder when GRUPOST has
// groups and none of their ITACA codes (CLAVE) is among the document's grupo
// codes. Codes are compared in the form in which GRUPOST stores them. A missing
// or empty GRUPOST passes: there is nothing to compare.
void CheckDocumentOfWorkTables(const XmlDocument& doc, const std::filesystem::path& document,
                               const std::filesystem::path& workDir);

// The template DIASHORAST was built for (its first row's PLANTILLA), or empty
// when the table is missing or empty.
std::string TemplateOfWorkTables(const std::filesystem::path& workDir);

// Whether `chosen` (trimmed, cut to the width of PLANTILLA as it would be
// stored) is the template `stored` names.
bool SameTemplate(const std::string& stored, const std::string& chosen);

}  // namespace tz
