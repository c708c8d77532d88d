// Windows side of os::PrepareConsole: the console shows UTF-8, and the
// arguments come from the wide command line, not the ANSI code page.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include "os/Os.h"
#include "os/Wide.h"

namespace tz::os {

std::vector<std::string> PrepareConsole(int argc, char** argv) {
  // Output piped or redirected stays UTF-8 bytes; a console is told to read them so.
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments;
  int count = 0;
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
    ::LocalFree(wide);
  } else {
    arguments.assign(argv, argv + argc);
  }
  return arguments;
}

}  // namespace tz::os
