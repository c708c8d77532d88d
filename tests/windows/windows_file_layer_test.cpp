// The file layer on Windows: what the POSIX tests prove with flock, fork and
// permissions, proved here with share modes, other Windows processes and wide
// paths. Runs under Wine in the test command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "WindowsProcess.h"
#include "text/Cp1252Literal.h"
#include "text/TextHelpers.h"
#include "text/CodePage.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "os/FileLock.h"
#include "zarbowin/TableStore.h"
#include "zarbowin/WorkDirectory.h"
#include "zarbowin/WorkTables.h"
#include "xml/XmlDocument.h"
#include "export/ExportDate.h"
#include "export/ZarboToItaca.h"
#include "import/ItacaToZarbo.h"
#include "support/TestSupport.h"
#include "tools/lib/SampleSolution.h"
#include "tools/lib/SchoolGenerator.h"
#include "os/PathText.h"
#include "os/SystemError.h"

namespace fs = std::filesystem;

namespace tz {
namespace {

using test::ReadFile;
using test::ReadRows;
using test::ReadSet;
using test::Row;
using test::TableSet;
using test::Snapshot;
using test::TempDir;
using test::WindowsProcess;
using test::WriteFile;

// Another Windows process holding `file`: "shared" or "exclusive" as a
// conversion holds a table, "deny-all" as ZarboWin does.
class Holder {
 public:
  // The child is started in the initializer, and holds_ waits for its first line. Construction
  // therefore blocks until the holder has tried to take the file. process_ must stay declared
  // before holds_ to keep that order.
  Holder(const fs::path& file, const wchar_t* mode)
      : process_(test::TestProgram(L"hold_table.exe"), {mode, file.wstring()}),
        holds_(process_.ReadLine() == "y") {}
  bool holds() const { return holds_; }

 private:
  // When process_ is destroyed, Finish closes the holder's standard input. hold_table then
  // releases the file and exits, so the file is free once a Holder leaves scope.
  WindowsProcess process_;
  bool holds_;
};

// Tries one open with a fresh DbfTable and returns the Error text, or the empty text when the open
// worked. Only Error is caught, so any other exception fails the test.
std::string OpenError(const fs::path& file, OpenMode mode) {
  DbfTable t;
  try {
    t.Open(file, mode);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// What Pack threw, or the empty text when it did its work.
std::string PackError(DbfTable& t) {
  try {
    t.Pack();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// The seed picks the school. TwoConversionsAtOnceNeverMix asserts that seeds 1 and 2 differ in
// PROFT and ASIGT.
std::string School(std::uint64_t seed) {
  tools::GeneratorOptions options;
  options.factor = 0.1;
  options.seed = seed;
  return tools::GenerateSchool(options);
}

// Runs the import job in this process on work, with the scripted UI answering the file question
// with document. Only the outcome is returned, so the job's messages are dropped.
JobOutcome ToZarboWin(const fs::path& work, const fs::path& document) {
  MainState state;
  state.WorkDir = work;
  test::ScriptedUi ui;
  ui.files.push_back(document);
  return RunItacaToZarbo(state, ui).outcome;
}

// Each test gets a fresh temporary folder holding an empty table L.DBF with one two-character
// field.
class WindowsLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_ / "L.DBF";
    DbfTable::Create(file_, {{"A", FieldType::Character, 2}});
  }
  TempDir dir_;
  fs::path file_;
};

// The same rules as flock gives on POSIX, from share modes.
TEST_F(WindowsLocks, OpensInOneProcessExcludeEachOther) {
  // Two shared opens in one process coexist, but an exclusive open is refused while either stands.
  DbfTable a, b;
  a.Open(file_, OpenMode::Shared);
  b.Open(file_, OpenMode::Shared);
  EXPECT_EQ(OpenError(file_, OpenMode::Exclusive), HeldByAnotherProgramMessage(file_));
  a.Append();
  a.Post();
  a.Delete();
  // Pack needs the table alone, so it is refused while b has it open and works once b is closed.
  EXPECT_EQ(PackError(a), HeldByAnotherProgramMessage(file_)) << "b still has the table";
  b.Close();
  EXPECT_EQ(PackError(a), "");
  EXPECT_EQ(OpenError(file_, OpenMode::Shared), "") << "the lock is shared again after Pack";
  a.Close();

  // An exclusive open refuses every later open, shared or exclusive.
  a.Open(file_, OpenMode::Exclusive);
  EXPECT_EQ(OpenError(file_, OpenMode::Shared), HeldByAnotherProgramMessage(file_));
  EXPECT_EQ(OpenError(file_, OpenMode::Exclusive), HeldByAnotherProgramMessage(file_));
}

TEST_F(WindowsLocks, AnotherProcessHoldingTheTable) {
  struct Case {
    const wchar_t* mode;
    bool sharedRefused, exclusiveRefused;
  };
  // Each row says which of this process's opens is refused while hold_table.exe holds the file in
  // that mode. Only a shared holder lets a shared open through.
  const Case cases[] = {
      {L"shared", false, true},
      {L"exclusive", true, true},
      {L"deny-all", true, true},
  };
  for (const Case& c : cases) {
    // The wide mode passes through fs::path to become narrow text for the trace.
    SCOPED_TRACE(std::string(fs::path(c.mode).string()));
    // The content is read before each hold to prove that holding never changes the file.
    const std::string before = ReadFile(file_);
    {
      Holder other(file_, c.mode);
      ASSERT_TRUE(other.holds());
      EXPECT_EQ(OpenError(file_, OpenMode::Shared),
                c.sharedRefused ? HeldByAnotherProgramMessage(file_) : "");
      EXPECT_EQ(OpenError(file_, OpenMode::Exclusive),
                c.exclusiveRefused ? HeldByAnotherProgramMessage(file_) : "");
    }
    EXPECT_EQ(ReadFile(file_), before);
    // After the Holder's scope the child has exited, so an exclusive open must work before the
    // next case runs.
    EXPECT_EQ(OpenError(file_, OpenMode::Exclusive), "") << "the holder is gone";
  }
}

TEST_F(WindowsLocks, PackWaitsForNoOtherProcessAndZarboWinCannotOpenAHeldTable) {
  DbfTable t;
  t.Open(file_, OpenMode::Shared);
  // Two rows are written and the first is deleted. After the Pack below, ReadRows must find one
  // row on disk.
  for (const char* v : {"a", "b"}) {
    t.Append();
    t.SetText("A", v);
    t.Post();
  }
  t.First();
  t.Delete();
  {
    Holder other(file_, L"shared");
    ASSERT_TRUE(other.holds());
    // A refused Pack must leave t usable, still counting one row.
    EXPECT_EQ(PackError(t), HeldByAnotherProgramMessage(file_));
    EXPECT_EQ(t.RowCount(), 1);
  }
  // A deny-all open allows no sharing, so it fails while t still has the table open shared.
  EXPECT_FALSE(Holder(file_, L"deny-all").holds()) << "ZarboWin opened a table a conversion holds";
  EXPECT_EQ(PackError(t), "");
  t.Close();
  EXPECT_EQ(ReadRows(file_).size(), 1u);

  // A FileLock taken exclusive refuses both a deny-all holder and a shared holder, the same as an
  // exclusive table open does.
  FileLock exclusive = FileLock::Acquire(file_, /*exclusive=*/true);
  EXPECT_FALSE(Holder(file_, L"deny-all").holds());
  EXPECT_FALSE(Holder(file_, L"shared").holds());
}

// ZarboWin holding one table stops either job before anything changes.
TEST(WindowsJobs, ATableHeldByZarboWinStopsEitherJobAndChangesNothing) {
  TempDir dir;
  const fs::path work = dir / "ZTEMP";
  fs::create_directory(work);
  const fs::path document = dir / "centro.xml";
  WriteFile(document, School(3));
  // A real import plus a sample solution fill the work folder, so each job finds every table it
  // reads.
  ASSERT_EQ(ToZarboWin(work, document), JobOutcome::Finished);
  tools::MakeSampleSolution(work, {});

  struct Case {
    bool toItaca;
    const char* table;
  };
  const Case cases[] = {
      {false, "PROFT"}, {false, "DIASHORAST"}, {true, "SOLUC"}, {true, "DIASHORAST"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.toItaca ? "to ITACA, " : "to ZarboWin, ") + c.table);
    // The snapshot is taken per case, so a failed case must also leave the folder as it found it.
    const auto before = Snapshot(dir.path());
    MainState state;
    state.WorkDir = work;
    test::ScriptedUi ui;
    ui.files.push_back(document);
    JobOutcome outcome;
    {
      // The holder lives only while the job runs, so the next case starts with every table free.
      Holder zarbowin(work / (std::string(c.table) + ".DBF"), L"deny-all");
      ASSERT_TRUE(zarbowin.holds());
      outcome = c.toItaca ? RunZarboToItaca(state, ui).outcome : RunItacaToZarbo(state, ui).outcome;
    }
    EXPECT_EQ(outcome, JobOutcome::Failed);
    ASSERT_FALSE(ui.errors.empty());
    // The last error must say that the table is open in another program and must name that table's
    // file.
    EXPECT_NE(ui.errors.back().find("está abierta por otro programa"_cp1252), std::string::npos)
        << ui.errors.back();
    EXPECT_NE(ui.errors.back().find(std::string(c.table) + ".DBF"), std::string::npos)
        << ui.errors.back();
    EXPECT_TRUE(Snapshot(dir.path()) == before) << "the work folder or the documents changed";
  }
}

// Two transzarbo.exe started together on one work folder over two schools:
// the tables are one school's complete set (or the earlier one), never a mix.
TEST(WindowsJobs, TwoConversionsAtOnceNeverMix) {
  TempDir dir;
  const fs::path work = dir / "ZTEMP";
  fs::create_directory(work);
  const fs::path schoolA = dir / "a.xml", schoolB = dir / "b.xml";
  WriteFile(schoolA, School(1));
  WriteFile(schoolB, School(2));
  // The sets each school gives alone, from the batch tool itself (its answers
  // to the questions differ from the scripted user's).
  const fs::path tool = test::BuildProgram("cli/transzarbo.exe");
  // Runs the tool to completion on one folder. A failing ASSERT_EQ returns only from the lambda,
  // not from the test.
  auto runAlone = [&](const fs::path& document, const fs::path& folder) {
    WindowsProcess run(tool, {L"to-zarbowin", document.wstring(), L"--workdir", folder.wstring()});
    const std::string output = run.ReadAll();
    ASSERT_EQ(run.Finish(), 0) << output;
  };
  TempDir aloneA, aloneB;
  runAlone(schoolA, aloneA.path());
  runAlone(schoolB, aloneB.path());
  // work starts with school A's set, so round 0's earlier set is also complete.
  runAlone(schoolA, work);
  const TableSet setA = ReadSet(aloneA.path()), setB = ReadSet(aloneB.path());
  // Invented schools share their courses and rooms; teachers and assignments differ.
  for (const char* table : {"PROFT", "ASIGT"})
    ASSERT_NE(setA.at(table), setB.at(table)) << "the schools must differ in " << table;

  int finished = 0;
  // Even rounds start A's process first, odd rounds B's.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const TableSet earlier = ReadSet(work);
    const bool aFirst = round % 2 == 0;
    // Both processes start before either is read, so their runs overlap.
    WindowsProcess first(tool, {L"to-zarbowin", (aFirst ? schoolA : schoolB).wstring(),
                                L"--workdir", work.wstring()});
    WindowsProcess second(tool, {L"to-zarbowin", (aFirst ? schoolB : schoolA).wstring(),
                                 L"--workdir", work.wstring()});
    for (WindowsProcess* run : {&first, &second}) {
      // Output is read to its end before Finish. Finish waits for the exit, and a child blocked on
      // a full output pipe would never exit.
      const std::string output = run->ReadAll();
      const int code = run->Finish();
      // Exit code 1 passes only with the message that another conversion is running. Any other
      // nonzero code fails.
      EXPECT_TRUE(code == 0 || code == 1) << output;
      if (code == 0) ++finished;
      if (code == 1) {
        EXPECT_NE(output.find(Cp1252ToUtf8("Otra conversión"_cp1252)), std::string::npos) << output;
      }
    }
    TableSet now;
    ASSERT_NO_THROW(now = ReadSet(work)) << "a table does not open";
    // The folder must hold one whole set: A's, B's, or what was there before the round.
    EXPECT_TRUE(now == setA || now == setB || now == earlier) << "the tables are a mix of two runs";
    // Any file whose stem is not a table in A's set, or whose extension is not .DBF, counts as
    // left over.
    for (const auto& entry : fs::directory_iterator(work))
      EXPECT_TRUE(setA.count(entry.path().stem().string()) && entry.path().extension() == ".DBF")
          << "left in the work folder: " << entry.path().string();
  }
  // Eight rounds of two runs give sixteen runs, and at least one must exit with 0.
  EXPECT_GT(finished, 0);
}

// "C:\Users\Mª José\Escritorio\horari 2026.xml": both jobs, in the core and
// through transzarbo.exe's command line.
TEST(WindowsJobs, DocumentPathWithAccentsAndBlanks) {
  TempDir dir;
  const fs::path work = dir / "ZTEMP";
  fs::create_directory(work);
  // The folder name is built from UTF-8 through PathFromUtf8, so the wide path carries the
  // accented letters, ñ, ª and the dash.
  const fs::path folder = dir.path() / PathFromUtf8(test::Utf8(u8"Mª José – ñandú")) / "Escritorio";
  fs::create_directories(folder);
  const fs::path document = folder / "horari 2026.xml";
  WriteFile(document, School(4));

  ASSERT_EQ(ToZarboWin(work, document), JobOutcome::Finished);
  tools::MakeSampleSolution(work, {});
  MainState state;
  state.WorkDir = work;
  test::ScriptedUi ui;
  ui.files.push_back(document);
  const ExportResult result = RunZarboToItaca(state, ui);
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui.errors.empty() ? "" : ui.errors.back());
  // The export writes beside the document, naming its file ResultadoDivava followed by the
  // document's name, blank included.
  EXPECT_EQ(result.outputFile, folder / "ResultadoDivavahorari 2026.xml");
  XmlDocument written;
  EXPECT_NO_THROW(written.Load(result.outputFile));
  // The core's output is removed so that the existence check at the end proves the command-line
  // to-itaca run wrote it.
  fs::remove(result.outputFile);

  const fs::path tool = test::BuildProgram("cli/transzarbo.exe");
  for (const wchar_t* job : {L"to-zarbowin", L"to-itaca"}) {
    // Each job gets the document through CreateProcessW's wide command line, quoted by
    // WindowsProcess because of the blanks.
    WindowsProcess run(tool, {job, document.wstring(), L"--workdir", work.wstring()});
    const std::string output = run.ReadAll();
    EXPECT_EQ(run.Finish(), 0) << output;
    EXPECT_NE(output.find("Proceso finalizado"), std::string::npos) << output;
  }
  EXPECT_TRUE(fs::exists(folder / "ResultadoDivavahorari 2026.xml"));
}

// A document that another program holds open stays as it was, and no
// temporary file is left beside it.
TEST(WindowsSave, ADocumentHeldOpenIsLeftAsItWas) {
  TempDir dir;
  const fs::path target = dir / "ResultadoDivavacentro.xml";
  WriteFile(target, "viejo");
  XmlDocument doc;
  doc.AppendDocumentElement("centro").SetAttribute("codigo", "46");
  {
    // While a deny-all holder has the target, Save must throw Error rather than write.
    Holder other(target, L"deny-all");
    ASSERT_TRUE(other.holds());
    try {
      doc.Save(target);
      ADD_FAILURE() << "saved over a held document";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("No se puede guardar el documento"), std::string::npos)
          << e.what();
    }
  }
  // The old text survives, and the folder holds only the target, so no temporary file was left.
  EXPECT_EQ(ReadFile(target), "viejo");
  EXPECT_EQ(Snapshot(dir.path()).size(), 1u);
  // With the holder gone, the same Save must write exactly SaveToString's text and still leave one
  // file.
  doc.Save(target);
  EXPECT_EQ(ReadFile(target), doc.SaveToString());
  EXPECT_EQ(Snapshot(dir.path()).size(), 1u);
}

TEST(WindowsSave, FailuresLeaveTheFolderAsItWas) {
  TempDir dir;
  WriteFile(dir / "salida.xml", "viejo");
  fs::create_directory(dir / "carpeta");
  WriteFile(dir / "carpeta" / "dentro.txt", "x");
  const auto before = Snapshot(dir.path());
  XmlDocument doc;
  doc.AppendDocumentElement("centro");
  struct Case {
    fs::path target;
    const char* reason;
  };
  // One target is an existing folder, the other lies in a missing folder. Each message must quote
  // the path through PathText and give the reason after a colon.
  const Case cases[] = {{dir / "carpeta", "ya existe una carpeta con ese nombre"},
                        {dir / "no" / "existe.xml", "la carpeta no existe"}};
  for (const Case& c : cases) {
    try {
      doc.Save(c.target);
      ADD_FAILURE() << c.target.string() << ": no error";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("No se puede guardar el documento \"" + PathText(c.target) +
                             "\": " + c.reason),
                std::string::npos)
          << message;
    }
  }
  // The whole folder is compared, so a temporary file left by either failure fails here.
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// Whether the system lets a read-only file be opened for writing anyway, as
// Wine does for a process running as root.
bool ReadOnlyIsIgnored(const fs::path& file) {
  // Every share mode is allowed, so only the read-only attribute can refuse this write open.
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(h);
  return true;
}

TEST(WindowsLocksReadOnly, ReadOnlyFileOpensButRefusesWrites) {
  TempDir dir;
  const fs::path file = dir / "R.DBF";
  DbfTable::Create(file, {{"A", FieldType::Character, 2}});
  ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
  // The attribute is reset before skipping, as the end of the test does.
  if (ReadOnlyIsIgnored(file)) {
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "read-only files can be written here (Wine running as root)";
  }
  DbfTable t;
  t.Open(file, OpenMode::Shared);
  // A shared open of a read-only file works; the refusal comes at the first write, Append.
  EXPECT_THROW(t.Append(), Error);
  t.Close();
  ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsWorkDirectory, IsCZtempAndTablesAreReplacedInAnyCase) {
  // Compared in lower case, so any spelling of the drive and folder passes.
  EXPECT_EQ(LowerAscii(WorkDirectory().string()), "c:\\ztemp");

  TempDir dir;
  // Old files in mixed case: proft.dbf and Proft.mdx must be gone after a commit that creates only
  // PROFT, while AULAT.DBF must remain.
  WriteFile(dir / "proft.dbf", "old");
  WriteFile(dir / "Proft.mdx", "old index");
  WriteFile(dir / "AULAT.DBF", "old rooms");
  {
    TableStore store(dir.path());
    store.Create(WorkTable::ProfT);
    store.Commit();
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(LowerAscii(entry.path().filename().string()));
  std::sort(names.begin(), names.end());
  // Names are lowered and sorted, so the check holds whatever case the store writes and whatever
  // order the listing gives.
  EXPECT_EQ(names, (std::vector<std::string>{"aulat.dbf", "proft.dbf"}));
  EXPECT_TRUE(ReadRows(dir / "PROFT.DBF").empty());
}

TEST(WindowsErrors, WindowsCodesReadAsPlainSpanish) {
  // Each listed Windows code reads as its own Spanish text. The sharing-violation text is compared
  // in CP1252 through the literal suffix.
  const std::pair<int, const char*> cases[] = {
      {ERROR_ACCESS_DENIED, "no hay permiso"},
      {ERROR_FILE_NOT_FOUND, "no existe"},
      {ERROR_PATH_NOT_FOUND, "no existe"},
      {ERROR_DISK_FULL, "no queda espacio en el disco"},
      {ERROR_WRITE_PROTECT, "el disco es de solo lectura"},
      {ERROR_SHARING_VIOLATION, "está en uso"_cp1252},
  };
  for (const auto& [code, text] : cases)
    EXPECT_EQ(SystemErrorText(std::error_code(code, std::system_category())), text) << code;
  // Any other code says the system's own text, never an errno's reading of its number.
  const std::string other =
      SystemErrorText(std::error_code(ERROR_INVALID_PARAMETER, std::system_category()));
  EXPECT_FALSE(other.empty());
  // The int overload reads the same number differently, so the two texts must not match.
  EXPECT_NE(other, SystemErrorText(ERROR_INVALID_PARAMETER));
}

// The regional forms come from the Windows locale API.
TEST(WindowsExportDate, ShortDateAndLongTimeOfTheLocale) {
  // TZ is set to UTC0 and applied with _tzset, so kMoment converts to the same clock time on every
  // machine.
  _putenv_s("TZ", "UTC0");
  _tzset();
  constexpr std::time_t kMoment = 1709622489;  // 2024-03-05 07:08:09 UTC
  // Zero padding differs between Windows versions (and Wine): the order matters.
  EXPECT_TRUE(
      std::regex_match(ExportDateText(kMoment, "es-ES"), std::regex("0?5/0?3/2024 0?7:08:09")))
      << ExportDateText(kMoment, "es-ES");
  EXPECT_TRUE(
      std::regex_match(ExportDateText(kMoment, "en-US"), std::regex("0?3/0?5/2024 0?7:08:09 AM")))
      << ExportDateText(kMoment, "en-US");
  // An unknown locale name falls back to day/month/year with two-digit fields and a 24-hour clock:
  // day 05, month 03, 07:08:09.
  EXPECT_EQ(ExportDateText(kMoment, "xx-NOWHERE"), "05/03/2024 07:08:09");
  // With no locale given, the default form is only checked to be non-empty.
  EXPECT_FALSE(ExportDateText(kMoment).empty());
}

}  // namespace
}  // namespace tz
