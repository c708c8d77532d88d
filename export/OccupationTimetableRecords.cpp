// horarios_ocupaciones: one horario_ocupacion per placed occupation session of
// SOLUC (a teacher's non-teaching hour), in ITACA's codes.
#include <string>

#include "text/Cp1252Literal.h"
#include "itaca/Itaca.h"
#include "export/ExportRun.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

// Built afresh for every row, so nothing of an earlier row reaches a later record.
struct OccupationRecord {
  // The fields follow the horario_ocupacion attributes; there is no group, course or room.
  std::string day;
  TimeSlot slot;
  std::string teacher, teaching, occupation;
};

// Attributes go out in this order; ensenanza comes from the teacher's PROFT row.
void AppendRecord(XmlElement container, const std::string& templateCode,
                  const OccupationRecord& r) {
  container.AppendElement("horario_ocupacion", {{"plantilla", templateCode},
                                                {"dia_semana", r.day},
                                                {"sesion_orden", r.slot.order},
                                                {"hora_desde", r.slot.start},
                                                {"hora_hasta", r.slot.end},
                                                {"docente", r.teacher},
                                                {"ensenanza", r.teaching},
                                                {"ocupacion", r.occupation}});
}

}  // namespace

// Mirrors the class walk, with two differences: an unknown teacher leaves the row out instead of
// writing an empty docente, and there is no room check. As there, the first failing check decides
// the single counter a left-out row adds to; an unplaced row with an unknown occupation counts
// only in notPlaced.
void WriteOccupationTimetableRecords(ExportRun& run, XmlElement root) {
  XmlElement container = root.AppendElement("horarios_ocupaciones");
  ExportTables& t = run.tables;
  ExportCounters& counters = run.counters;
  RunReport& report = run.report;
  using Kind = RunReport::Kind;

  for (t.soluc.First(); !t.soluc.Eof(); t.soluc.Next()) {
    const SolucRow row = ReadSolucRow(t.soluc);
    // Class rows are WriteGroupTimetableRecords' part; both walks count unplaced rows in the same
    // notPlaced.
    if (!row.IsOccupation()) continue;
    if (!row.placed) {
      ++counters.notPlaced;
      report.Add(Kind::LeftOut, kNotPlaced, SolucRowItem(row));
      continue;
    }

    OccupationRecord record;
    record.day = itaca::DayLetter(row.day);  // a day beyond 1-7 goes out without its letter

    // The occupation's code is sought in ASIGNOMT, the same table class subjects use.
    if (!t.nomAsg.Locate(asignomt::kCod, {row.subject})) {
      ++counters.unknownOccupation;
      report.Add(Kind::LeftOut, "ocupación que no está en ASIGNOMT"_cp1252, SolucRowItem(row));
      continue;
    }
    record.occupation = t.nomAsg.GetText(asignomt::kAbrevItaca);

    // An occupation is the teacher's own hour: without the teacher it means nothing to ITACA.
    if (!t.prof.Locate(proft::kAbrev, {row.teacher})) {
      // A row with an unknown occupation never gets here, so each left-out row adds to one counter
      // only.
      ++counters.occupationUnknownTeacher;
      report.Add(Kind::LeftOut, "ocupación de un profesor que no está en PROFT"_cp1252,
                 SolucRowItem(row));
      continue;
    }
    // Both reads take the PROFT row Locate just found.
    record.teacher = t.prof.GetText(proft::kDni);
    record.teaching = t.prof.GetText(proft::kEnsenanza);

    const std::optional<TimeSlot> slot = FindTimeSlot(t.tramos, row.slot);
    if (!slot) {
      ++counters.unknownSlot;
      report.Add(Kind::LeftOut, kUnknownSlot, SolucRowItem(row));
      continue;
    }
    record.slot = *slot;

    // Written before the checks below, so the Incomplete lines describe a record already in the
    // document.
    AppendRecord(container, run.templateCode, record);
    ++counters.occupationRecords;
    // The teacher exists in PROFT but its DNI is blank: the record still goes out, with an empty
    // docente.
    if (record.teacher.empty()) {
      ++counters.writtenWithoutTeacher;
      report.Add(Kind::Incomplete, "horario_ocupacion escrito sin docente (profesor sin DNI)",
                 SolucRowItem(row));
    }
    if (record.day.empty()) {
      ++counters.writtenWithoutDay;
      report.Add(Kind::Incomplete, "horario_ocupacion escrito sin dia_semana (DIA fuera de 1 a 7)",
                 SolucRowItem(row));
    }
  }
}

}  // namespace tz
