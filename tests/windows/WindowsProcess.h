// WindowsProcess: a program of the build started from a test, its standard
// output read line by line and its standard input held open until Finish.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tz::test {

class WindowsProcess {
 public:
  WindowsProcess(const std::filesystem::path& program, const std::vector<std::wstring>& args);
  ~WindowsProcess();
  WindowsProcess(const WindowsProcess&) = delete;
  WindowsProcess& operator=(const WindowsProcess&) = delete;

  std::string ReadLine();  // without its line end; empty at the end of the output
  std::string ReadAll();   // what is left of the output
  int Finish();            // closes its input, waits, returns its exit code

 private:
  PROCESS_INFORMATION info_{};
  HANDLE input_ = nullptr;   // our end of its standard input
  HANDLE output_ = nullptr;  // our end of its standard output and error
  int exitCode_ = -1;
};

// A program built beside the tests ("hold_table.exe") or elsewhere in the build.
std::filesystem::path TestProgram(const std::wstring& name);
std::filesystem::path BuildProgram(const std::filesystem::path& relative);

}  // namespace tz::test
