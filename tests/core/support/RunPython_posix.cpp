// test::RunPython: Debian's Python beside the tests, on POSIX only (the
// Windows build's tests run under Wine, where it is not).
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "support/TestSupport.h"

namespace tz::test {

int RunPython(const std::vector<std::string>& args, std::string* out) {
  std::string command = TZ_SYSTEM_PYTHON;
  for (const std::string& arg : args) {
    command += " '";
    for (char c : arg) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "'";
  }
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer{};
  std::string output;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (out) *out = output;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tz::test
