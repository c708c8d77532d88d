// ReportWindow: a finished run's report in a resizable window of its own — the
// facts of the run, the rows written per table, and a tree of what was left
// out, written incomplete or stored changed, grouped by reason with their
// counts, each group opening to its items. "Guardar…" writes the same file as
// the batch tool's --report.
//
// A group's items go into the tree when it is first opened: a large school
// leaves out tens of thousands of sessions nobody opens.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace tz {
class ReportModel;
}

namespace win {

// The "Proceso finalizado" box of a run with a report to look at: "Aceptar"
// (IDYES, the default) and "Ver informe…" (IDNO). True when the report is asked for.
bool OfferReport(HWND owner, const std::wstring& text);

// Shows the report over `owner` (disabled meanwhile) until it is closed.
void ShowReportWindow(HWND owner, std::shared_ptr<const tz::ReportModel> model);

}  // namespace win
