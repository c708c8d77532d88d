/*
 * Starts a program with its standard input, output and error joined to two anonymous pipes, and
 * keeps the parent's ends for the test. The constructor closes the child's pipe ends once the
 * child is launched, so reads on output_ stop when the child exits. ReadLine and ReadAll read the
 * same pipe and can be mixed. Finish closes input_, which ends the child's standard input, then
 * waits and keeps the exit code. The destructor runs Finish and closes output_. TestProgram and
 * BuildProgram resolve paths from the folder of the running test executable.
 */
#include "WindowsProcess.h"

#include <stdexcept>

namespace tz::test {

WindowsProcess::WindowsProcess(const std::filesystem::path& program,
                               const std::vector<std::wstring>& args) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childIn = nullptr, childOut = nullptr;
  // Both pipes are created inheritable, then the parent ends are made non-inheritable. Without
  // that, the child would hold a copy of input_ and would not see its input end when Finish closes
  // it.
  if (!::CreatePipe(&childIn, &input_, &inherit, 0) ||
      !::CreatePipe(&output_, &childOut, &inherit, 0))
    throw std::runtime_error("CreatePipe");
  ::SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);

  // The program and each argument are wrapped in double quotes so that paths with blanks stay one
  // argument.
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  for (const std::wstring& arg : args) commandLine += L" \"" + arg + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = childOut;
  // The child ends are closed whether or not the start worked. Once the child exits no writer is
  // left, so ReadFile fails and the read loops stop.
  const BOOL started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &info_);
  ::CloseHandle(childIn);
  ::CloseHandle(childOut);
  if (!started) throw std::runtime_error("cannot start " + program.string());
}

WindowsProcess::~WindowsProcess() {
  Finish();
  if (output_) ::CloseHandle(output_);
}

std::string WindowsProcess::ReadLine() {
  std::string line;
  char c;
  DWORD n = 0;
  while (::ReadFile(output_, &c, 1, &n, nullptr) && n == 1 && c != '\n') line += c;
  // A CRLF line end loses its CR as well. End of output returns an empty line, just like a blank
  // line does.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string WindowsProcess::ReadAll() {
  std::string text;
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(output_, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
  return text;
}

int WindowsProcess::Finish() {
  if (input_) {
    ::CloseHandle(input_);
    input_ = nullptr;
  }
  if (info_.hProcess) {
    ::WaitForSingleObject(info_.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(info_.hProcess, &code);
    exitCode_ = static_cast<int>(code);
    ::CloseHandle(info_.hProcess);
    ::CloseHandle(info_.hThread);
    // Clearing info_ makes a second Finish, such as the destructor's, return the stored code
    // without waiting again.
    info_ = {};
  }
  return exitCode_;
}

namespace {

std::filesystem::path TestsFolder() {
  wchar_t self[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  return std::filesystem::path(std::wstring(self, length)).parent_path();
}

}  // namespace

std::filesystem::path TestProgram(const std::wstring& name) { return TestsFolder() / name; }

std::filesystem::path BuildProgram(const std::filesystem::path& relative) {
  return TestsFolder().parent_path() / relative;
}

}  // namespace tz::test
