// TransZarboWinITACA: carries a school's data between ITACA and ZarboWin.
//
//   TransZarboWinITACA                    standalone, both jobs
//   TransZarboWinITACA importar|exportar HANDLE
//                                         started by ZarboWin: inside its window
//                                         HANDLE (hexadecimal), one job, and the
//                                         outcome left in Zarbowin.ini on close
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "winapp/MainWindow.h"

namespace {

std::filesystem::path ProgramDir() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return std::filesystem::path(path).parent_path();
}

std::vector<std::wstring> Parameters() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> parameters;
  for (int i = 1; arguments && i < count; ++i) parameters.emplace_back(arguments[i]);
  if (arguments) LocalFree(arguments);
  return parameters;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  win::MainWindow window(win::MainWindowOptions{Parameters(), ProgramDir()});
  if (!window.Create(instance, showCommand)) return 1;

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(message)) continue;
    if (IsWindow(window.Handle()) && IsDialogMessageW(window.Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
