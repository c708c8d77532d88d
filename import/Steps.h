// The steps of the ITACA to ZarboWin conversion, in the order the driver runs them.
#pragma once

#include "import/ImportRun.h"

namespace tz {

void ConvertTeachers(ImportRun& run);              // PROFT
void ConvertCoursesAndGroups(ImportRun& run);      // CURSOST, GRUPOST
void ConvertSubjects(ImportRun& run);              // ASIGNOMT
void ConvertOccupations(ImportRun& run);           // ASIGNOMT, task rows
void ConvertRooms(ImportRun& run);                 // AULAT
void ConvertTeachingAssignments(ImportRun& run);   // ASIGT, the catalogue of classes
void ConvertGroupTimetables(ImportRun& run);       // ASIGT, classes of the template
void ConvertOccupationTimetables(ImportRun& run);  // ASIGT, task rows and SESIONES
void RemoveIdleGroupsAndTeachers(ImportRun& run);  // GRUPOST, PROFT

// The long code of a subject or task name (CODLARGO).
std::string LongCode(const std::string& name);

// SESIONES: the split of a row's weekly hours into at most 14 sessions.
std::string SessionSplit(double hours);

}  // namespace tz
