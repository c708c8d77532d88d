// What the record writers of one ZarboWin to ITACA run share: the eight open
// work tables, the chosen template, the counters of the batch tool's summary,
// the run's report, and the reading of a SOLUC row and of its time slot, which
// both walks do alike.
#pragma once

#include <optional>
#include <string>

#include "text/Cp1252Literal.h"
#include "dbf/DbfTable.h"
#include "xml/XmlDocument.h"
#include "export/ZarboToItaca.h"
#include "jobs/RunReport.h"

namespace tz {

// In the order the run opens them (and closes them).
struct ExportTables {
  DbfTable soluc;
  DbfTable grupos;
  DbfTable cursos;  // opened and closed, not read
  DbfTable prof;
  DbfTable aulas;
  DbfTable nomAsg;
  DbfTable tramos;
  DbfTable asig;  // opened and closed, not read
};

struct ExportRun {
  ExportTables& tables;
  std::string templateCode;  // every record's `plantilla`
  ExportCounters& counters;
  RunReport& report;  // each SOLUC row left out, each record written incomplete
};

// One SOLUC row, every field the walks use.
struct SolucRow {
  std::string subject;  // ASIG
  std::string task;     // TAREA
  long long day = 0;    // DIA
  bool placed = false;  // DIA and HORA both not 0
  std::string slot;     // HORA as text, the DIASHORAST key
  std::string group;    // CODGRUPO
  std::string teacher;  // PROF
  std::string room;     // AULA
  long number = 0;      // the row's position in SOLUC, for the report

  // ZarboWin writes a task's code in both ASIG and TAREA; a class has another TAREA.
  bool IsOccupation() const { return subject == task; }
};

SolucRow ReadSolucRow(const DbfTable& soluc);

// How the report names a row: "fila 12 de SOLUC (grupo 1A, asignatura MAT, ...)".
std::string SolucRowItem(const SolucRow& row);

// Reasons shared by both walks.
inline constexpr const char* kNotPlaced = "fila de SOLUC sin colocar (DIA u HORA 0)";
inline constexpr const char* kUnknownSlot = "sesión en una HORA que no está en DIASHORAST"_cp1252;

struct TimeSlot {
  std::string order;  // SESION_ORDEN, decimal
  std::string start;  // HORADESDE as stored
  std::string end;    // HORAHASTA as stored
};

// The slot's first row in DIASHORAST, which is its Monday: the order and times
// are the same on every day, so they serve a session of any day.
std::optional<TimeSlot> FindTimeSlot(DbfTable& tramos, const std::string& slot);

// Each appends its container to the new root and one record per matching SOLUC
// row, in the table's order, walking SOLUC from its first row.
void WriteGroupTimetableRecords(ExportRun& run, XmlElement root);       // horarios_grupo
void WriteOccupationTimetableRecords(ExportRun& run, XmlElement root);  // horarios_ocupaciones

}  // namespace tz
