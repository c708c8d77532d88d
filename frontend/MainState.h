// MainState: the main window's state that both jobs share.
//
// The desktop program owns one; the batch tool and the tests make their own.
// All text is Windows-1252.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "text/Cp1252Literal.h"
#include "zarbowin/WorkDirectory.h"

namespace tz {

inline const std::string kValencian = "VALENCIÁ"_cp1252;
inline const std::string kCastilian = "CASTELLANO";

// One session of a timetable template as the document gives it, each value
// trimmed: the template dialog lists it, the time-slot step builds on it.
struct TemplateSession {
  std::string Order;  // sesion_orden
  std::string Start;  // hora_desde
  std::string End;    // hora_hasta

  bool operator==(const TemplateSession&) const = default;
};

struct MainState {
  std::filesystem::path XmlFileName;      // the ITACA document last chosen
  std::string SelectedTemplate;           // code of the chosen timetable template
  std::string SelectedShift;              // shift label of the chosen template
  int RunStatus = 0;                      // 0 nothing done, 1 finished, -1 no document / solution
  bool HostMode = false;                  // started by ZarboWin with two parameters
  std::string TextLanguage = kValencian;  // the text of ComboBoxValCast
  std::vector<TemplateSession> Sessions;  // Monday's sessions of the chosen template, as listed
  bool JobButtonsEnabled = true;          // false after a finished conversion
  std::filesystem::path WorkDir = WorkDirectory();
};

}  // namespace tz
