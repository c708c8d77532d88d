#include "support/TestSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "templates/TemplateModel.h"

namespace fs = std::filesystem;

namespace tz::test {

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate =
        fs::temp_directory_path() / ("tztest-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string Utf8(std::u8string_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  out << bytes;
}

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir).string()] = ReadFile(entry.path());
    else if (entry.is_directory())
      files[fs::relative(entry.path(), dir).string() + "/"] = "";
  }
  return files;
}

std::vector<Row> ReadRows(const fs::path& dbf) {
  DbfTable table;
  table.Open(dbf, OpenMode::Shared);
  std::vector<Row> rows;
  const std::vector<std::string> names = table.FieldNames();
  for (table.First(); !table.Eof(); table.Next()) {
    Row row;
    for (const std::string& name : names) row[name] = table.GetText(name);
    rows.push_back(std::move(row));
  }
  return rows;
}

fs::path SourceDir() { return fs::path(TZ_SOURCE_DIR); }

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
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (out) *out = output;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

HeldByAnotherProcess::HeldByAnotherProcess(const fs::path& file, bool exclusive) {
  int ready[2], release[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe");
  if (::pipe(release) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    throw std::runtime_error("pipe");
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    const int fd = ::open(file.c_str(), O_RDONLY);
    const int how = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const char ok = fd >= 0 && ::flock(fd, how) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    char c;
    (void)!::read(release[0], &c, 1);  // returns when the parent closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  if (pid < 0) {
    ::close(ready[0]);
    ::close(release[1]);
    throw std::runtime_error("fork");
  }
  pid_ = pid;
  release_ = release[1];
  char ok = 'n';
  (void)!::read(ready[0], &ok, 1);
  ::close(ready[0]);
  if (ok != 'y') {
    Release();
    throw std::runtime_error("another process could not lock " + file.string());
  }
}

void HeldByAnotherProcess::Release() {
  if (pid_ <= 0) return;
  ::close(release_);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::optional<fs::path> ScriptedUi::ChooseXmlFile() {
  if (files.empty()) return std::nullopt;
  auto answer = files.front();
  files.pop_front();
  return answer;
}

bool ScriptedUi::Confirm(Question question, const std::string& text) {
  questions.push_back(text);
  asked.push_back(question);
  if (confirmations.empty()) return false;
  const bool answer = confirmations.front();
  confirmations.pop_front();
  return answer;
}

TemplateChoice ScriptedUi::RunTemplateDialog(TemplateDialogMode mode, const MainState& state,
                                             const XmlDocument& doc) {
  dialogsShown.push_back(mode);
  if (templateDialog) return templateDialog(mode, state, doc);
  return RunTemplateDialogUnattended(mode, state, doc, *this, std::nullopt, std::nullopt);
}

}  // namespace tz::test
