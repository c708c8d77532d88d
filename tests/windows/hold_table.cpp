// hold_table MODE FILE: another Windows process holding a table, for the
// Windows tests. MODE "shared" or "exclusive" holds it as a conversion does;
// "deny-all" opens it with no sharing at all, as ZarboWin holds a table. Prints
// "y" when it holds the file ("n" when it could not), then holds it until its
// standard input is closed.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "os/FileLock.h"

int main() {
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!args || count != 3) return 2;
  const std::wstring mode = args[1];
  const std::filesystem::path file = args[2];

  tz::FileLock lock;
  HANDLE denyAll = INVALID_HANDLE_VALUE;
  bool held = false;
  if (mode == L"deny-all") {
    denyAll = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    held = denyAll != INVALID_HANDLE_VALUE;
  } else {
    try {
      lock = tz::FileLock::Acquire(file, mode == L"exclusive");
      held = true;
    } catch (const std::exception&) {
    }
  }
  std::fputs(held ? "y\n" : "n\n", stdout);
  std::fflush(stdout);

  char buffer[64];
  DWORD n = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, nullptr) &&
         n > 0) {
  }
  if (denyAll != INVALID_HANDLE_VALUE) ::CloseHandle(denyAll);
  return 0;
}
