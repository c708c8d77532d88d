// Shared test fixtures: temporary folders, files, a scripted user and table dumps.
// Narrow string literals in tests are Windows-1252, like the core's text;
// use Utf8(u8"...") where UTF-8 bytes are meant.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dbf/DbfTable.h"
#include "frontend/MainState.h"
#include "frontend/UserInterface.h"
#include "jobs/ReportModel.h"

namespace tz::test {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string Utf8(std::u8string_view text);
std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

// Takes the right to write in `folder` away and says whether that binds this
// process: not the superuser, nor Windows, where a folder's read-only mark
// lets files be made in it (the folder is then left as it was).
bool CloseToWriting(const std::filesystem::path& folder);

// Every file of a folder (recursively) with its bytes, to prove that nothing changed.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir);

// Every row of a table (opened shared), each field as GetText gives it.
using Row = std::map<std::string, std::string>;
std::vector<Row> ReadRows(const std::filesystem::path& dbf);
// The rows of every rebuilt work table present in `work`, by table name.
using TableSet = std::map<std::string, std::vector<Row>>;
TableSet ReadSet(const std::filesystem::path& work);

// Runs Debian's /usr/bin/python3 with arguments; returns its exit code, output in `out`.
int RunPython(const std::vector<std::string>& args, std::string* out = nullptr);
std::filesystem::path SourceDir();

// Another process holding `file` with a flock, as ZarboWin holds the tables it
// works on, until Release() or destruction. Throws std::runtime_error when the
// lock cannot be had, so a test never runs believing the file is held.
class HeldByAnotherProcess {
 public:
  explicit HeldByAnotherProcess(const std::filesystem::path& file, bool exclusive = true);
  ~HeldByAnotherProcess() { Release(); }
  HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
  HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;

  bool held() const { return pid_ > 0; }
  void Release();

 private:
  int pid_ = -1;
  int release_ = -1;
};

// A user that answers from a script and records what it was shown.
class ScriptedUi : public UserInterface {
 public:
  std::deque<std::optional<std::filesystem::path>> files;  // answers to ChooseXmlFile
  std::deque<bool> confirmations;                          // answers to Confirm (default: No)
  std::function<TemplateChoice(TemplateDialogMode, const MainState&, const XmlDocument&)>
      templateDialog;

  std::vector<std::string> messages;   // ShowMessage texts, ShowFinished's included
  std::vector<std::string> reports;    // the report's text given to each ShowFinished
  std::vector<long> notices;           // and its count of entries
  std::vector<std::string> errors;     // ShowError texts
  std::vector<std::string> questions;  // Confirm texts
  std::vector<Question> asked;         // what each of them asks
  std::vector<TemplateDialogMode> dialogsShown;
  int waitCursorDepth = 0;

  std::optional<std::filesystem::path> ChooseXmlFile() override;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowFinished(const std::string& text, const FinishedReport& report) override {
    messages.push_back(text);
    reports.push_back(report.model ? report.model()->Text() : std::string());
    notices.push_back(report.notices);
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  bool Confirm(Question question, const std::string& text) override;
  TemplateChoice RunTemplateDialog(TemplateDialogMode mode, const MainState& state,
                                   const XmlDocument& doc) override;
  void SetWaitCursor(bool on) override { waitCursorDepth += on ? 1 : -1; }
};

}  // namespace tz::test
