#include "os/CommitJournal.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "os/Os.h"
#include "os/PathText.h"
#include "os/SystemError.h"

namespace fs = std::filesystem;

namespace tz {
namespace {

// Lines: the heading, then per move its kind, source and destination, then
// "fin <moves> <checksum>". A journal without a whole last line was cut by
// the kill that interrupted its writing, before any move; "hecho" or
// "deshecho" follow when every move was made or undone.
const char* const kHeading = "TransZarboWinITACA diario 1";
const char* const kAside = "aparta";
const char* const kInPlace = "pone";
const char* const kDone = "hecho";
const char* const kUndone = "deshecho";

std::uint64_t Checksum(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Paths are UTF-8 whatever the system; a line end or '%' in a name is escaped.
std::string Encode(const fs::path& path) {
  std::error_code ec;
  const fs::path whole = fs::absolute(path, ec);
  const std::u8string utf8 = (ec ? path : whole).u8string();
  std::string line;
  for (char8_t c : utf8) {
    if (c == u8'%' || c == u8'\n' || c == u8'\r') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(c));
      line += escaped;
    } else {
      line += static_cast<char>(c);
    }
  }
  return line;
}

fs::path Decode(const std::string& line) {
  std::string bytes;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '%' && i + 2 < line.size() &&
        std::isxdigit(static_cast<unsigned char>(line[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(line[i + 2]))) {
      bytes += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      bytes += line[i];
    }
  }
  return PathFromUtf8(bytes);
}

bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

// Made: the source is gone and the destination holds the file.
bool Made(const CommitMove& move) { return !Exists(move.from) && Exists(move.to); }

void AppendLine(const fs::path& file, const std::string& line, std::error_code& error) {
  os::File out;
  error = os::File::LockedOpen(file, /*exclusive=*/false, out);
  std::uint64_t size = 0;
  if (!error) error = out.Size(size);
  const std::string bytes = line + "\n";
  if (!error) error = out.WriteAt(size, bytes.data(), bytes.size());
  if (!error) error = out.Flush();
}

struct Recorded {
  std::vector<CommitMove> moves;
  bool whole = false;  // the "fin" line is there and agrees
  bool done = false;
  bool undone = false;
};

Recorded Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Recorded recorded;
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t endOfFin = std::string::npos;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a line cut short counts for nothing
    lines.push_back(text.substr(start, end - start));
    if (lines.back().rfind("fin ", 0) == 0 && endOfFin == std::string::npos) endOfFin = start;
    start = end + 1;
  }
  if (lines.empty() || lines[0] != kHeading || endOfFin == std::string::npos) return recorded;
  std::size_t at = 1;
  while (at + 2 < lines.size() && (lines[at] == kAside || lines[at] == kInPlace)) {
    recorded.moves.push_back({Decode(lines[at + 1]), Decode(lines[at + 2]), lines[at] == kAside});
    at += 3;
  }
  std::ostringstream fin;
  fin << "fin " << recorded.moves.size() << " " << std::hex << Checksum(text.substr(0, endOfFin));
  if (at >= lines.size() || lines[at] != fin.str()) {
    recorded.moves.clear();
    return recorded;
  }
  recorded.whole = true;
  for (++at; at < lines.size(); ++at) {
    if (lines[at] == kDone) recorded.done = true;
    if (lines[at] == kUndone) recorded.undone = true;
  }
  return recorded;
}

CommitStepHook stepHook = nullptr;
int stepsReached = 0;

}  // namespace

namespace journal {

void Write(const fs::path& file, const std::vector<CommitMove>& moves) {
  std::string text = std::string(kHeading) + "\n";
  for (const CommitMove& move : moves)
    text += std::string(move.setsAside ? kAside : kInPlace) + "\n" + Encode(move.from) + "\n" +
            Encode(move.to) + "\n";
  std::ostringstream fin;
  fin << "fin " << moves.size() << " " << std::hex << Checksum(text) << "\n";
  text += fin.str();

  os::File out;
  std::error_code error = os::File::CreateNew(file, out);
  if (!error) error = out.WriteAt(0, text.data(), text.size());
  if (!error) error = out.Flush();
  out.Close();
  if (!error) error = os::FlushFolder(file.parent_path());
  if (error) {
    os::RemoveFile(file);
    throw Error("No se puede escribir en la carpeta de trabajo " + PathText(file.parent_path()) +
                ": " + SystemErrorText(error) + ".");
  }
}

bool MarkDone(const fs::path& file) {
  std::error_code error;
  AppendLine(file, kDone, error);
  return !error;
}

bool MarkUndone(const fs::path& file) {
  std::error_code error;
  AppendLine(file, kUndone, error);
  return !error;
}

void Remove(const fs::path& file) {
  if (!os::RemoveFile(file)) os::FlushFolder(file.parent_path());
}

std::string Undo(const std::vector<CommitMove>& moves, std::size_t count) {
  for (std::size_t i = count; i-- > 0;) {
    const CommitMove& move = moves[i];
    // An old file set aside goes back wherever it lies; another file in its
    // place (both names taken) must not be overwritten, nor the old one lost.
    if (move.setsAside ? !Exists(move.to) : !Made(move)) continue;
    if (Exists(move.from)) return "ya existe " + PathText(move.from);
    if (const std::error_code error = os::MoveReplacing(move.to, move.from))
      return "no se puede mover " + PathText(move.to) + " a " + PathText(move.from) + " (" +
             SystemErrorText(error) + ")";
  }
  return {};
}

std::string WhereOldFilesAre(const std::vector<CommitMove>& moves) {
  std::string where;
  for (const CommitMove& move : moves) {
    if (!move.setsAside || !Exists(move.to)) continue;
    if (!where.empty()) where += "; ";
    where += PathText(move.from) + " está en "_cp1252 + PathText(move.to);
  }
  return where;
}

}  // namespace journal

bool RecoverInterruptedCommit(const fs::path& file) {
  if (!Exists(file)) return false;
  const Recorded recorded = Read(file);
  if (!recorded.whole) {
    // Cut while it was written: no file had been moved yet.
    journal::Remove(file);
    return true;
  }
  if (recorded.done) {
    for (const CommitMove& move : recorded.moves)
      if (move.setsAside) os::RemoveFile(move.to);
    journal::Remove(file);
    return true;
  }
  if (!recorded.undone) {
    const std::string failure = journal::Undo(recorded.moves, recorded.moves.size());
    if (!failure.empty())
      throw Error(
          "Una conversión anterior se interrumpió mientras sustituía las tablas y no se puede "
          "deshacer: "_cp1252 +
          failure + ". Estos archivos anteriores no están en su sitio: "_cp1252 +
          journal::WhereOldFilesAre(recorded.moves) +
          ". No los borre: cada conversión vuelve a intentar ponerlos en su sitio antes de "
          "empezar."_cp1252);
    // A new file deleted under a journal without the mark would read as a move made.
    if (!journal::MarkUndone(file)) journal::Remove(file);
  }
  for (const CommitMove& move : recorded.moves)
    if (!move.setsAside && Exists(move.from)) os::RemoveFile(move.from);
  journal::Remove(file);
  return true;
}

void SetCommitStepHook(CommitStepHook hook) {
  stepHook = hook;
  stepsReached = 0;
}

void ReachCommitStep() {
  ++stepsReached;
  if (stepHook) stepHook(stepsReached);
}

}  // namespace tz
