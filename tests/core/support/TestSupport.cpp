/*
 * Implements the shared test helpers. Temporary folders get unique names and are unlocked before
 * removal. Files are read and written as raw bytes. Folder snapshots and DBF dumps give comparable
 * maps. A scripted user answers from queues and records everything it is shown.
 */
#include "support/TestSupport.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "os/Os.h"
#include "templates/TemplateModel.h"
#include "zarbowin/WorkTables.h"

namespace fs = std::filesystem;

namespace tz::test {

TempDir::TempDir() {
  std::random_device rd;
  // The name mixes the process id with a random number. create_directory returns false when the
  // folder already exists, so a collision simply tries another name, up to 100 times.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() /
                         ("tztest-" + std::to_string(os::ProcessId()) + "-" + std::to_string(rd()));
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Gives the owner full rights back first, so that a folder closed by CloseToWriting can still be
  // removed. The error_code overloads keep the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string Utf8(std::u8string_view text) {
  // Reinterprets the char8_t bytes as char without converting them.
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string ReadFile(const fs::path& file) {
  // Binary mode keeps the bytes exactly as stored, with no newline translation.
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

bool CloseToWriting(const fs::path& folder) {
  const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(folder, write, fs::perm_options::remove);
  const fs::path probe = folder / "~prueba";
  // If the probe cannot be made, the restriction binds: return true and leave the folder closed.
  // Otherwise undo by removing the probe and giving back only the owner's write right.
  if (!std::ofstream(probe)) return true;
  fs::remove(probe);
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  return false;
}

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Keys are paths relative to dir. Folders get a trailing "/" and empty content, so an added
    // empty folder also changes the snapshot.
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

TableSet ReadSet(const fs::path& work) {
  TableSet set;
  for (WorkTable table : RebuiltTables()) {
    const fs::path file = work / (TableName(table) + ".DBF");
    // A missing table is left out of the map rather than raising, so its absence shows up as a
    // missing key.
    if (fs::exists(file)) set[TableName(table)] = ReadRows(file);
  }
  return set;
}

fs::path SourceDir() { return fs::path(TZ_SOURCE_DIR); }

std::optional<fs::path> ScriptedUi::ChooseXmlFile() {
  // Once the script runs out, the answer is no file.
  if (files.empty()) return std::nullopt;
  auto answer = files.front();
  files.pop_front();
  return answer;
}

bool ScriptedUi::Confirm(Question question, const std::string& text) {
  // The question is recorded before answering, even when the script is empty, in which case the
  // answer is No.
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
  // A test's own dialog handler wins; otherwise the unattended dialog runs with this user
  // answering its questions.
  if (templateDialog) return templateDialog(mode, state, doc);
  return RunTemplateDialogUnattended(mode, state, doc, *this, std::nullopt, std::nullopt);
}

}  // namespace tz::test
