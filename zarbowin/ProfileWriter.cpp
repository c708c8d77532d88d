/*
 * Rewrites one key of an INI text and stores it. WithProfileValue splits the text into lines that
 * keep their own line ends and finds the first header naming the section. It then either edits the
 * first matching key in that section, inserts the key after the section's last non-blank line, or
 * appends a new section. WriteProfileInt reads the file through ReadSettings, which also decides
 * whether it may be written, and passes changed text to ReplaceFileContent. Every failure is
 * thrown as tz::Error through Fail.
 */
#include "zarbowin/ProfileWriter.h"

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <vector>

#include "text/Error.h"
#include "text/TextHelpers.h"
#include "os/FileReplacement.h"
#include "os/Os.h"
#include "os/PathText.h"
#include "os/SystemError.h"

namespace tz {
namespace {

struct Line {
  std::string text;  // without its line end
  std::string end;   // "\r\n", "\n" or "" for a last line without one
};

// Joining the result gives back `content` byte for byte, and empty content gives no lines. For
// example, "a\r\nb" splits into {"a", "\r\n"} and {"b", ""}.
std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t nl = content.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back({std::string(content.substr(start)), ""});
      break;
    }
    // A '\r' counts as part of the end only right before the '\n'. The `nl > start` test keeps an
    // empty line from reading the previous line's end, or reading before the text when start is 0.
    size_t textEnd = (nl > start && content[nl - 1] == '\r') ? nl - 1 : nl;
    lines.push_back({std::string(content.substr(start, textEnd - start)),
                     std::string(content.substr(textEnd, nl + 1 - textEnd))});
    start = nl + 1;
  }
  return lines;
}

std::string_view TrimBlanks(std::string_view text) {
  const char* blanks = " \t";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) { return LowerAscii(a) == LowerAscii(b); }

// The name of a "[name]" line, or nothing.
bool SectionHeader(std::string_view text, std::string_view* name) {
  std::string_view t = TrimBlanks(text);
  if (t.empty() || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  *name = TrimBlanks(t.substr(1, close - 1));
  return true;
}

// Position of the '=' of a "key=value" line for `key`, or npos.
size_t KeyEquals(std::string_view text, std::string_view key) {
  std::string_view t = TrimBlanks(text);
  if (t.empty() || t.front() == ';' || t.front() == '#') return std::string_view::npos;
  // The '=' is searched in the untrimmed text, so the caller can use the index on the stored line
  // directly. Lines starting with ';' or '#' never match.
  size_t eq = text.find('=');
  if (eq == std::string_view::npos || !SameName(TrimBlanks(text.substr(0, eq)), key))
    return std::string_view::npos;
  return eq;
}

std::string Join(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& line : lines) out += line.text + line.end;
  return out;
}

[[noreturn]] void Fail(const std::string& failure, const std::error_code& why) {
  throw Error(failure + ": " + SystemErrorText(why) + ".");
}

// The file's current text, empty when it does not exist yet, and whether it
// may be written. That is asked here because the new text goes in by a rename,
// which the folder allows over a read-only file, and the superuser over any.
std::string ReadSettings(const std::filesystem::path& file, const std::string& failure,
                         bool* writable) {
  namespace fs = std::filesystem;
  std::error_code ec;
  *writable = true;
  if (fs::is_directory(file, ec)) Fail(failure, std::make_error_code(std::errc::is_a_directory));
  os::File in;
  std::error_code error = os::File::LockedOpen(file, /*exclusive=*/false, in);
  // ENOENT alone does not make the file missing; it counts as missing only when the path also does
  // not exist.
  if (os::PortableErrno(error) == ENOENT && !fs::exists(file, ec)) return {};
  // A lock held by another program is reported as busy, whatever code the system gave.
  if (error && os::IsHeldByAnother(error))
    error = std::make_error_code(std::errc::device_or_resource_busy);
  if (error) Fail(failure, error);
  constexpr fs::perms kWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  *writable = in.Writable() && (fs::status(file, ec).permissions() & kWrite) != fs::perms::none;

  std::uint64_t size = 0;
  error = in.Size(size);
  std::string content;
  if (!error) {
    content.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    error = in.ReadAt(0, content.data(), content.size(), done);
    // Trimming to `done` keeps only the bytes actually read when the file is shorter than its
    // reported size.
    content.resize(done);
  }
  if (error) Fail(failure, error);
  return content;
}

}  // namespace

std::string WithProfileValue(std::string_view content, std::string_view section,
                             std::string_view key, std::string_view value) {
  // The first CRLF anywhere decides the line end. For example, "a\nb\r\n" gives CRLF, "a\nb" gives
  // LF, and "a" gives CRLF.
  const std::string eol = content.find("\r\n") != std::string_view::npos ? "\r\n"
                          : content.find('\n') != std::string_view::npos ? "\n"
                                                                         : "\r\n";
  const std::string keyLine = std::string(key) + "=" + std::string(value);
  std::vector<Line> lines = SplitLines(content);

  // A byte-order mark in front of the first line is no part of a section name.
  static const std::string kBom = "\xEF\xBB\xBF";
  auto headerText = [&](size_t i) -> std::string_view {
    std::string_view t = lines[i].text;
    // Only the first line may carry the mark. Lines after the section header are tested raw at
    // 731.
    if (i == 0 && t.substr(0, kBom.size()) == kBom) t.remove_prefix(kBom.size());
    return t;
  };

  size_t sectionLine = lines.size();
  std::string_view name;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (SectionHeader(headerText(i), &name) && SameName(name, section)) {
      sectionLine = i;
      break;
    }
  }

  if (sectionLine == lines.size()) {
    std::string out(content);
    // An unterminated last line is ended first. For example, "x=1" becomes
    // "x=1\r\n[S]\r\nK=V\r\n".
    if (!out.empty() && out.back() != '\n') out += eol;
    return out + "[" + std::string(section) + "]" + eol + keyLine + eol;
  }

  // Starting at the header puts the key right after it when the section has no filled lines.
  size_t lastFilled = sectionLine;
  for (size_t i = sectionLine + 1; i < lines.size(); ++i) {
    if (SectionHeader(lines[i].text, &name)) break;
    size_t eq = KeyEquals(lines[i].text, key);
    if (eq != std::string_view::npos) {
      std::string& text = lines[i].text;
      size_t valueStart = eq + 1;
      while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t'))
        ++valueStart;
      // Everything up to the '=' and the blanks after it is kept, and the rest of the text becomes
      // `value`. For example, "  Key =  5" with value 7 becomes "  Key =  7"; the line end is
      // untouched.
      text = text.substr(0, valueStart) + std::string(value);
      return Join(lines);
    }
    if (!TrimBlanks(lines[i].text).empty()) lastFilled = i;
  }

  // The key goes after the section's last line that is not blank.
  if (lines[lastFilled].end.empty()) lines[lastFilled].end = eol;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastFilled) + 1, Line{keyLine, eol});
  return Join(lines);
}

void WriteProfileInt(const std::filesystem::path& file, std::string_view section,
                     std::string_view key, long long value, const std::string& failure) {
  const std::string start = failure.empty() ? "No se puede guardar " + PathText(file) : failure;
  bool writable = true;
  const std::string content = ReadSettings(file, start, &writable);
  const std::string updated = WithProfileValue(content, section, key, IntToStr(value));
  // Returning before the writable check means a read-only file that already holds the value is no
  // error.
  if (updated == content) return;  // what ZarboWin will read is already there
  // Checked here because the replacement goes in by a rename, which could succeed over a read-only
  // file.
  if (!writable) Fail(start, std::make_error_code(std::errc::permission_denied));
  ReplaceFileContent(file, updated, start);
}

}  // namespace tz
