// horarios_grupo: one horario_grupo per placed class session of SOLUC, its
// work-table codes turned back into the ITACA codes kept beside them.
#include <string>

#include "text/Cp1252Literal.h"
#include "itaca/Itaca.h"
#include "export/ExportRun.h"
#include "jobs/TableRows.h"
#include "zarbowin/WorkTables.h"

namespace tz {
namespace {

// Built afresh for every row, so nothing of an earlier row reaches a later record.
struct GroupRecord {
  // Empty when DayLetter has no letter for DIA; the walk reports that after writing.
  std::string day;
  TimeSlot slot;
  std::string group, course, teaching, subject, teacher, room;
};

// Attributes go out in this order, with ensenanza before curso and idioma always empty.
void AppendRecord(XmlElement container, const std::string& templateCode, const GroupRecord& r) {
  container.AppendElement("horario_grupo", {{"plantilla", templateCode},
                                            {"dia_semana", r.day},
                                            {"sesion_orden", r.slot.order},
                                            {"hora_desde", r.slot.start},
                                            {"hora_hasta", r.slot.end},
                                            {"grupo", r.group},
                                            {"ensenanza", r.teaching},
                                            {"curso", r.course},
                                            {"contenido", r.subject},
                                            {"docente", r.teacher},
                                            {"aula", r.room},
                                            {"idioma", ""}});
}

}  // namespace

// Each SOLUC row ends one way: skipped as an occupation, left out with one counter and one LeftOut
// line, or written with classRecords and up to three Incomplete lines. The order of the checks
// decides which counter a faulty row lands in: an unplaced row with an unknown group counts only
// in notPlaced, and a row with an unknown subject and an unknown slot counts only in
// unknownSubject.
void WriteGroupTimetableRecords(ExportRun& run, XmlElement root) {
  XmlElement container = root.AppendElement("horarios_grupo");
  ExportTables& t = run.tables;
  ExportCounters& counters = run.counters;
  RunReport& report = run.report;
  using Kind = RunReport::Kind;

  for (t.soluc.First(); !t.soluc.Eof(); t.soluc.Next()) {
    const SolucRow row = ReadSolucRow(t.soluc);
    // Occupation rows belong to WriteOccupationTimetableRecords, which walks SOLUC again.
    if (row.IsOccupation()) continue;
    if (!row.placed) {
      ++counters.notPlaced;
      report.Add(Kind::LeftOut, kNotPlaced, SolucRowItem(row));
      continue;
    }

    GroupRecord record;
    record.day = itaca::DayLetter(row.day);  // a day beyond 1-7 goes out without its letter

    // Locate moves GRUPOST to the matching row; the three reads below take that row, so they must
    // stay right after it.
    if (!t.grupos.Locate(grupost::kAbrev, {row.group})) {
      ++counters.unknownGroup;
      report.Add(Kind::LeftOut, "clase de un grupo que no está en GRUPOST"_cp1252,
                 SolucRowItem(row));
      continue;
    }
    record.group = t.grupos.GetText(grupost::kClave);
    record.course = t.grupos.GetText(grupost::kClaveCurso);
    record.teaching = t.grupos.GetText(grupost::kEnsenanza);

    if (!t.nomAsg.Locate(asignomt::kCod, {row.subject})) {
      ++counters.unknownSubject;
      report.Add(Kind::LeftOut, "clase de una asignatura que no está en ASIGNOMT"_cp1252,
                 SolucRowItem(row));
      continue;
    }
    // The record carries the ITACA code kept in ASIGNOMT, not the work-table code SOLUC holds.
    record.subject = t.nomAsg.GetText(asignomt::kAbrevItaca);

    // A class still happens without a known teacher or room; ITACA gets it with those empty.
    record.teacher = LookUp(t.prof, proft::kAbrev, row.teacher, proft::kDni);
    record.room = LookUp(t.aulas, aulat::kAbrev, row.room, aulat::kAbrevItaca);

    // Looked up only after the teacher and room lookups, and an unknown slot leaves the row out
    // even when both were found.
    const std::optional<TimeSlot> slot = FindTimeSlot(t.tramos, row.slot);
    if (!slot) {
      ++counters.unknownSlot;
      report.Add(Kind::LeftOut, kUnknownSlot, SolucRowItem(row));
      continue;
    }
    record.slot = *slot;

    // The record is appended before the checks below, so each Incomplete line describes a record
    // already in the document; one row can add three such lines.
    AppendRecord(container, run.templateCode, record);
    ++counters.classRecords;
    if (record.teacher.empty()) {
      ++counters.writtenWithoutTeacher;
      report.Add(Kind::Incomplete, "horario_grupo escrito sin docente (profesor desconocido)",
                 SolucRowItem(row));
    }
    if (record.room.empty()) {
      ++counters.writtenWithoutRoom;
      report.Add(Kind::Incomplete, "horario_grupo escrito sin aula (aula desconocida o sin aula)",
                 SolucRowItem(row));
    }
    // A placed row with DIA 9 reaches here: DIA is not 0, yet it has no letter.
    if (record.day.empty()) {
      ++counters.writtenWithoutDay;
      report.Add(Kind::Incomplete, "horario_grupo escrito sin dia_semana (DIA fuera de 1 a 7)",
                 SolucRowItem(row));
    }
  }
}

}  // namespace tz
