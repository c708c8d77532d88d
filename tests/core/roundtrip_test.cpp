// The whole cycle on the sample school: ITACA -> work tables -> a sample
// solution -> ITACA again. Every placed session of the chosen template must
// come back with its original ITACA codes, and the figures must add up.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "text/CodePage.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "itaca/Itaca.h"
#include "text/TextHelpers.h"
#include "xml/XmlDocument.h"
#include "export/ZarboToItaca.h"
#include "import/ItacaToZarbo.h"
#include "support/TestSupport.h"
#include "templates/TemplateModel.h"
#include "tools/lib/SampleSolution.h"

namespace tz {
namespace {

namespace fs = std::filesystem;
using test::ReadRows;
using test::Row;
using test::ScriptedUi;
using test::TempDir;

using ClassKey = std::tuple<std::string, std::string, std::string, std::string, std::string>;
using OccupationKey = std::tuple<std::string, std::string>;

// A multiset: each key maps to how many times it occurs.
template <class Key>
using Bag = std::map<Key, int>;

// True when inner is a sub-multiset of outer, that is, every key of inner appears in outer at
// least as many times. An empty inner always passes.
template <class Key>
bool Contains(const Bag<Key>& outer, const Bag<Key>& inner) {
  for (const auto& [key, count] : inner) {
    const auto found = outer.find(key);
    if (found == outer.end() || found->second < count) return false;
  }
  return true;
}

// The number of elements in the bag, counting repeats.
template <class Key>
long Total(const Bag<Key>& bag) {
  long total = 0;
  for (const auto& [key, count] : bag) total += count;
  return total;
}

// What a document says of one template's sessions (or every template's, when `onlyTemplate` is
// null).
struct Sessions {
  Bag<ClassKey> classes;
  Bag<OccupationKey> occupations;
};

// Counts the group sessions by group, course, content, teacher and room, and the occupation
// sessions by occupation and teacher. Only elements whose plantilla attribute equals onlyTemplate
// exactly are kept.
Sessions SessionsOf(const XmlDocument& doc, const std::string& onlyTemplate) {
  Sessions s;
  for (const XmlElement& e : doc.SelectNodes(itaca::kGroupSessions))
    if (e.Attribute("plantilla") == onlyTemplate)
      ++s.classes[{e.Attribute("grupo"), e.Attribute("curso"), e.Attribute("contenido"),
                   e.Attribute("docente"), e.Attribute("aula")}];
  for (const XmlElement& e : doc.SelectNodes(itaca::kOccupationSessions))
    if (e.Attribute("plantilla") == onlyTemplate)
      ++s.occupations[{e.Attribute("ocupacion"), e.Attribute("docente")}];
  return s;
}

// A load failure is recorded as a test failure rather than thrown, so the caller still gets a
// document, which may then hold no sessions.
std::unique_ptr<XmlDocument> Load(const fs::path& file) {
  auto doc = std::make_unique<XmlDocument>();
  EXPECT_NO_THROW(doc->Load(file));
  return doc;
}

// The user of both jobs: the sample school, the dialog as it opens (first
// template), No to the several-templates question, Yes to the idle removal.
void AnswerAsTheGuideSays(ScriptedUi& ui, const fs::path& document) {
  // Each job gets its own ScriptedUi filled with these same answers.
  ui.files = {document};
  ui.confirmations = {false, true};
  // The dialog lambda captures ui by reference, so it must not outlive the ScriptedUi it is stored
  // in.
  ui.templateDialog = [&ui](TemplateDialogMode mode, const MainState& state,
                            const XmlDocument& doc) {
    return RunTemplateDialogUnattended(mode, state, doc, ui, std::nullopt, std::nullopt);
  };
}

// Both sample files: the same school in ISO-8859-1 and in UTF-8.
class RoundTrip : public ::testing::TestWithParam<const char*> {
 protected:
  // Copies the example into a temporary folder next to the work folder, so the export's result
  // file lands there too. It then runs the import once and records the template the run chose.
  void SetUp() override {
    document_ = dir_ / GetParam();
    fs::copy_file(test::SourceDir() / "examples" / GetParam(), document_);
    workDir_ = dir_ / "ZTEMP";
    fs::create_directories(workDir_);

    MainState state;
    state.WorkDir = workDir_;
    ScriptedUi ui;
    AnswerAsTheGuideSays(ui, document_);
    const ImportResult imported = RunItacaToZarbo(state, ui);
    ASSERT_EQ(imported.outcome, JobOutcome::Finished)
        << (ui.errors.empty() ? "" : ui.errors.front());
    // The import stores its choice in the state; template_ keeps it for comparisons after that
    // state is gone.
    template_ = state.SelectedTemplate;
  }

  // A new MainState on the same work folder, so the export sees only what the import and the
  // sample solution left on disk.
  ExportResult ConvertBack(ScriptedUi& ui) {
    MainState state;  // a new program run
    state.WorkDir = workDir_;
    AnswerAsTheGuideSays(ui, document_);
    return RunZarboToItaca(state, ui);
  }

  TempDir dir_;
  fs::path document_, workDir_;
  std::string template_;
};

TEST_P(RoundTrip, EverySessionOfTheChosenTemplateComesBackWithItsCodes) {
  const auto source = Load(document_);
  // Answered as the guide says, the dialog opens on the document's first template, and that is the
  // one the import must have chosen.
  EXPECT_EQ(template_, source->SelectNodes(itaca::kTemplates).front().Attribute("codigo"));

  // The solution must place every session, so that every class and occupation of the template can
  // come back.
  const tools::SolutionSummary solution = tools::MakeSampleSolution(workDir_, {true, 0});
  ASSERT_EQ(solution.unplaced, 0);

  ScriptedUi ui;
  const ExportResult result = ConvertBack(ui);
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui.errors.empty() ? "" : ui.errors.front());
  // The result goes beside the document, named ResultadoDivava followed by the document's own file
  // name.
  EXPECT_EQ(result.outputFile, dir_ / (std::string("ResultadoDivava") + GetParam()));

  const auto written = Load(result.outputFile);
  const Sessions expected = SessionsOf(*source, template_);
  const Sessions got = SessionsOf(*written, template_);
  EXPECT_GT(Total(expected.classes), 0);
  EXPECT_GT(Total(expected.occupations), 0);
  // Equal bags mean each session of the chosen template comes back with all five codes, as many
  // times as it was there.
  EXPECT_EQ(got.classes, expected.classes);
  EXPECT_EQ(got.occupations, expected.occupations);
  // Nothing of the other template, nothing under another template code.
  EXPECT_EQ(Total(got.classes), static_cast<long>(written->CountNodes(itaca::kGroupSessions)));
  EXPECT_EQ(Total(got.occupations),
            static_cast<long>(written->CountNodes(itaca::kOccupationSessions)));
  // Each solution row becomes exactly one written record.
  EXPECT_EQ(result.counters.classRecords + result.counters.occupationRecords, solution.rows);
}

TEST_P(RoundTrip, UnplacedSessionsArePassedOverAndTheFiguresAddUp) {
  // Default options leave some sessions unplaced.
  const tools::SolutionSummary solution = tools::MakeSampleSolution(workDir_, {});
  ASSERT_GT(solution.unplaced, 0) << "a solution should leave a few sessions unplaced";

  ScriptedUi ui;
  const ExportResult result = ConvertBack(ui);
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << (ui.errors.empty() ? "" : ui.errors.front());
  const ExportCounters& c = result.counters;
  // Every reason a solution row can be passed over. Together with the written records, they must
  // account for each row exactly once.
  const long passedOver = c.notPlaced + c.unknownGroup + c.unknownSubject + c.unknownOccupation +
                          c.unknownSlot + c.occupationUnknownTeacher;
  EXPECT_EQ(c.classRecords + c.occupationRecords + passedOver, solution.rows);
  EXPECT_EQ(c.notPlaced, solution.unplaced);
  EXPECT_EQ(c.classRecords + c.occupationRecords, solution.placed);

  const Sessions expected = SessionsOf(*Load(document_), template_);
  const Sessions got = SessionsOf(*Load(result.outputFile), template_);
  // Whatever is written must already be in the source, with the same codes, at least as many
  // times.
  EXPECT_TRUE(Contains(expected.classes, got.classes));
  EXPECT_TRUE(Contains(expected.occupations, got.occupations));
  EXPECT_EQ(Total(got.classes), c.classRecords);
  EXPECT_EQ(Total(got.occupations), c.occupationRecords);
}

// SOLUC as the timetabling program leaves it, readable by our engine and by an
// independent reader, and a timetable without clashes.
TEST_P(RoundTrip, SampleSolutionIsAPlainDbaseTableWithoutClashes) {
  // Checks the SOLUC table three ways. Its own rows are checked for ranges and clashes, DbfTable
  // for field names, and an outside Python reader for format and content.
  const tools::SolutionSummary solution = tools::MakeSampleSolution(workDir_, {});
  const std::vector<Row> rows = ReadRows(solution.file);
  ASSERT_EQ(static_cast<long>(rows.size()), solution.rows);

  std::map<std::string, long> sessionsOfTeacher;
  std::set<std::tuple<std::string, std::string, std::string>> groupCells, teacherCells;
  long taskRows = 0;
  for (const Row& row : rows) {
    const long long day = StrToInt(row.at("DIA"));
    const long long hour = StrToInt(row.at("HORA"));
    // Day runs from 0 to 5 and hour from 0 to the slots per day. Day 0 with hour 0 marks an
    // unplaced row, and the next check requires day and hour to be zero together.
    EXPECT_TRUE(day >= 0 && day <= 5 && hour >= 0 && hour <= solution.slotsPerDay)
        << day << " " << hour;
    EXPECT_EQ(day == 0, hour == 0);
    // Rows whose TAREA equals ASIG have no group and are counted as task rows. Every other row is
    // a class whose TAREA is *479.
    if (row.at("TAREA") == row.at("ASIG")) {
      ++taskRows;
      EXPECT_EQ(row.at("CODGRUPO"), "");
    } else {
      EXPECT_EQ(row.at("TAREA"), "*479");
      // Only placed rows take a cell, so unplaced sessions never count as a clash. The insert
      // returns false on a second row for the same group, day and hour.
      if (day != 0) {
        EXPECT_TRUE(groupCells.insert({row.at("CODGRUPO"), row.at("DIA"), row.at("HORA")}).second)
            << "group " << row.at("CODGRUPO") << " twice at " << day << "/" << hour;
      }
    }
    // The same check for teachers, skipping rows with no teacher.
    if (day != 0 && !row.at("PROF").empty()) {
      EXPECT_TRUE(teacherCells.insert({row.at("PROF"), row.at("DIA"), row.at("HORA")}).second)
          << "teacher " << row.at("PROF") << " twice at " << day << "/" << hour;
    }
  }
  EXPECT_GT(taskRows, 0);

  DbfTable table;
  table.Open(solution.file, OpenMode::Shared);
  EXPECT_EQ(table.FieldNames(),
            (std::vector<std::string>{"ASIG", "TAREA", "DIA", "HORA", "CODGRUPO", "PROF", "AULA"}));

  std::string out;
  // dbfread reads the file as cp1252 and prints three things: its version, each field as
  // name:type:length, and each record with stripped values joined by |.
  const int code = test::RunPython(
      {"-c",
       "import sys, dbfread\n"
       "t = dbfread.DBF(sys.argv[1], encoding='cp1252')\n"
       "print(t.dbversion)\n"
       "print(' '.join('%s:%s:%d' % (f.name, f.type, f.length) for f in t.fields))\n"
       "for r in t: print('|'.join(str(r[f]).strip() for f in t.field_names))\n",
       solution.file.string()},
      &out);
  ASSERT_EQ(code, 0) << out;
  std::istringstream lines(out);
  std::string version, fields, line;
  std::getline(lines, version);
  std::getline(lines, fields);
  // The version dbfread reports must be dBase III.
  EXPECT_NE(version.find("Dbase III"), std::string::npos) << version;
  EXPECT_EQ(fields, "ASIG:C:10 TAREA:C:10 DIA:N:2 HORA:N:3 CODGRUPO:C:10 PROF:C:10 AULA:C:10");
  std::size_t i = 0;
  for (; std::getline(lines, line); ++i) {
    ASSERT_LT(i, rows.size());
    const Row& r = rows[i];
    // The printed line is UTF-8, so it is turned back into cp1252 before comparing with the row
    // read by the test support.
    EXPECT_EQ(Utf8ToCp1252(line), r.at("ASIG") + "|" + r.at("TAREA") + "|" + r.at("DIA") + "|" +
                                      r.at("HORA") + "|" + r.at("CODGRUPO") + "|" + r.at("PROF") +
                                      "|" + r.at("AULA"));
  }
  // The outside reader must find exactly as many records as the test support read, no more and no
  // fewer.
  EXPECT_EQ(i, rows.size());
}

INSTANTIATE_TEST_SUITE_P(SampleSchool, RoundTrip,
                         ::testing::Values("centro-ejemplo.xml", "centro-ejemplo-utf8.xml"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names follow the parameter's position: the first file is Latin1
                           // and the second Utf8.
                           return info.index == 0 ? std::string("Latin1") : std::string("Utf8");
                         });

// Without the work tables, the error names the missing DIASHORAST and no SOLUC.DBF is left behind.
TEST(SampleSolution, SaysWhichTableIsMissing) {
  TempDir dir;
  try {
    tools::MakeSampleSolution(dir.path(), {});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("No existe la tabla DIASHORAST"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(fs::exists(dir / "SOLUC.DBF"));
}

}  // namespace
}  // namespace tz
