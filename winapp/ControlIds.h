// ControlIds: the control ids of both windows, by the design's names, so that
// the program and the tests that drive it find the same controls.
#pragma once

namespace win::ids {

// Main window, class "TMForm".
inline constexpr int Draw3D2 = 1001;
inline constexpr int Draw3D3 = 1002;
inline constexpr int Draw3D1 = 1003;
inline constexpr int LabelItacaZarbo = 1010;
inline constexpr int LabelRecoger = 1011;
inline constexpr int MainComboBoxValCast = 1012;
inline constexpr int BExportar = 1013;
inline constexpr int LabelZarboItaca = 1020;
inline constexpr int BImportar = 1021;
inline constexpr int LabelVersion = 1030;
inline constexpr int Button1 = 1031;
inline constexpr int BClose = 1032;
inline constexpr int ListBoxPlanti = 1033;

// Template dialog "Plantillas Horarias"; "Continuar" is the dialog's IDOK (1).
inline constexpr int Draw3D4 = 2001;
inline constexpr int Label9 = 2010;
inline constexpr int DialogComboBoxValCast = 2011;
inline constexpr int LabelPlantillas = 2012;
inline constexpr int Label1 = 2013;
inline constexpr int ComboBoxPlantilla = 2014;
inline constexpr int Label3 = 2015;
inline constexpr int LabelNombre = 2016;
inline constexpr int Label2 = 2017;
inline constexpr int LabelTurno = 2018;
inline constexpr int ListBox1 = 2019;

// Report window, after "Ver informe…" in the "Proceso finalizado" box (its IDNO).
inline constexpr int ReportFacts = 3001;
inline constexpr int ReportRows = 3002;
inline constexpr int ReportTree = 3003;
inline constexpr int ReportSave = 3004;
inline constexpr int ReportClose = 3005;

inline constexpr const wchar_t* kMainWindowClass = L"TMForm";
inline constexpr const wchar_t* kMainWindowCaption =
    L"Exportar e importar datos entre ZarboWin e ITACA";
inline constexpr const wchar_t* kTemplateDialogCaption = L"Plantillas Horarias";
inline constexpr const wchar_t* kReportWindowClass = L"TzReportWindow";

}  // namespace win::ids
