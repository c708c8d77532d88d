// The school generator: same seed, same bytes; the document parses with the
// counts of the school it was made from; and the data keep the promises the
// round trip relies on (codes that fit the work tables, one room per class,
// sessions that refer to what the document holds).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "itaca/Itaca.h"
#include "text/TextHelpers.h"
#include "xml/XmlDocument.h"
#include "support/TestSupport.h"
#include "tools/lib/SchoolGenerator.h"

namespace tz::tools {
namespace {

using test::ReadFile;
using test::SourceDir;

// Loads the bytes into a new document under the name "generado.xml". A failed load is recorded as
// a non-fatal test failure rather than thrown, and the document is still returned, so each caller
// goes on to its own checks.
std::unique_ptr<XmlDocument> Parse(const std::string& bytes) {
  auto doc = std::make_unique<XmlDocument>();
  EXPECT_NO_THROW(doc->LoadBytes(bytes, "generado.xml"));
  return doc;
}

// The school every invariant test looks at: factor 1, as the benchmarks scale it.
class GeneratedSchool : public ::testing::Test {
 protected:
  // Builds the document once for the whole suite, at factor 1 and seed 77 in Latin-1. release()
  // hands ownership to the raw static pointer, and TearDownTestSuite deletes it. Every TEST_F
  // below reads this one shared document, so none of them may change it.
  static void SetUpTestSuite() {
    doc_ = Parse(GenerateSchool({1.0, 77, XmlEncoding::Latin1})).release();
  }
  static void TearDownTestSuite() {
    // The pointer is reset to null after the delete, so a later run of the suite starts from the
    // same state as the first.
    delete doc_;
    doc_ = nullptr;
  }
  // This is shorthand for SelectNodes on the shared document. It is valid only between
  // SetUpTestSuite and TearDownTestSuite, while doc_ points at a live document.
  static std::vector<XmlElement> All(const char* path) { return doc_->SelectNodes(path); }

  static XmlDocument* doc_;
};
XmlDocument* GeneratedSchool::doc_ = nullptr;

// Each encoding is checked on its own. Two calls with factor 0.5 and seed 11 must return identical
// strings, byte for byte. Seed 12 must give a different string, so the seed actually reaches the
// output.
TEST(SchoolGenerator, SameSeedGivesTheSameBytesAndAnotherSeedOthers) {
  for (XmlEncoding encoding : {XmlEncoding::Latin1, XmlEncoding::Utf8}) {
    const std::string first = GenerateSchool({0.5, 11, encoding});
    EXPECT_EQ(first, GenerateSchool({0.5, 11, encoding}));
    EXPECT_NE(first, GenerateSchool({0.5, 12, encoding}));
  }
}

// The School model is built directly here, so its vectors give the expected counts. Rendering that
// model and parsing the result must then give exactly as many elements under each collection path.
// SCOPED_TRACE tags every failure with the factor that produced it.
TEST(SchoolGenerator, DocumentParsesWithTheCountsOfItsSchool) {
  for (double factor : {0.1, 0.4, 1.0, 2.5}) {
    SCOPED_TRACE("factor " + std::to_string(factor));
    const School school = BuildSchool(factor, 5);
    const auto doc = Parse(RenderItaca(school, XmlEncoding::Latin1));
    std::size_t templateSessions = 0;
    // Each template slot is written once per weekday, so the expected count is five times the
    // number of slots. For example, two templates of 9 and 10 slots would give 5*9 + 5*10 = 95
    // template sessions.
    for (const TimetableTemplate& t : school.templates) templateSessions += 5 * t.slots.size();
    const std::vector<std::pair<const char*, std::size_t>> expected = {
        {itaca::kTeachings, school.teachings.size()},
        {itaca::kCourses, school.courses.size()},
        {itaca::kGroups, school.groups.size()},
        {itaca::kCourseGroups, school.groups.size()},
        {itaca::kTeachers, school.teachers.size()},
        {itaca::kRooms, school.rooms.size()},
        {itaca::kContents, school.contents.size()},
        {itaca::kOccupations, school.occupations.size()},
        {itaca::kTemplates, 2},
        {itaca::kTemplateSessions, templateSessions},
        {itaca::kGroupSessions, school.groupSessions.size()},
        {itaca::kOccupationSessions, school.occupationSessions.size()}};
    // The streamed path names the collection whose count differs.
    for (const auto& [path, count] : expected) EXPECT_EQ(doc->CountNodes(path), count) << path;
    const XmlElement root = doc->DocumentElement();
    EXPECT_EQ(root.Attribute("codigo"), school.code);
    EXPECT_EQ(root.Attribute("denominacion"), school.name);
    // The curso and version attributes only need to be present and non-empty, because the School
    // model holds no value to compare them with.
    EXPECT_FALSE(root.Attribute("curso").empty());
    EXPECT_FALSE(root.Attribute("version").empty());
  }
}

// At factor 1 the counts of teachers, groups and contents are exact. Session counts are checked
// only within a tolerance, for example 1800 to 2200 group sessions. Factor 10 must multiply the
// teachers exactly tenfold and the group sessions to 20000 ± 2000.
TEST(SchoolGenerator, FactorOneIsAboutTheLargestRealSchool) {
  const School school = BuildSchool(1.0, 3);
  EXPECT_EQ(school.teachers.size(), 150u);
  EXPECT_EQ(school.groups.size(), 60u);
  EXPECT_EQ(school.contents.size(), 400u);
  EXPECT_NEAR(double(school.groupSessions.size()), 2000.0, 200.0);
  EXPECT_NEAR(double(school.occupationSessions.size()), 1000.0, 200.0);
  const School ten = BuildSchool(10.0, 3);
  EXPECT_EQ(ten.teachers.size(), 1500u);
  EXPECT_NEAR(double(ten.groupSessions.size()), 20000.0, 2000.0);
}

TEST(SchoolGenerator, BothEncodingsCarryTheSameText) {
  const std::string latin1 = GenerateSchool({0.3, 9, XmlEncoding::Latin1});
  const std::string utf8 = GenerateSchool({0.3, 9, XmlEncoding::Utf8});
  // rfind with start position 0 can match only at the very beginning of the string. Comparing its
  // result to 0 therefore checks that the declaration forms the first bytes of the output.
  EXPECT_EQ(latin1.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u);
  EXPECT_EQ(utf8.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  // A comment must exist, and it must come before the root element centro.
  EXPECT_NE(latin1.find("<!--"), std::string::npos);
  EXPECT_LT(latin1.find("<!--"), latin1.find("<centro"));
  // Apart from the declaration, the same characters.
  const std::string converted = Utf8ToCp1252(utf8);
  // Dropping everything before the first newline removes the declaration line, which is the only
  // part allowed to differ. Once the UTF-8 output is converted to CP1252, the remaining bytes must
  // equal the Latin-1 output exactly.
  EXPECT_EQ(converted.substr(converted.find('\n')), latin1.substr(latin1.find('\n')));
  EXPECT_NE(latin1.find("Muñoz"_cp1252), std::string::npos);  // one byte: not UTF-8
  const auto a = Parse(latin1);
  const auto b = Parse(utf8);
  // After parsing, both documents must give the same attribute values element by element. This
  // shows that each one was decoded from its declared encoding to the same text.
  for (const char* path :
       {itaca::kTeachers, itaca::kContents, itaca::kOccupations, itaca::kRooms}) {
    const std::vector<XmlElement> left = a->SelectNodes(path), right = b->SelectNodes(path);
    ASSERT_EQ(left.size(), right.size()) << path;
    for (std::size_t i = 0; i < left.size(); ++i)
      for (const char* attribute : {"nombre", "nombre_val", "apellido1", "apellido2", "codigo"})
        if (left[i].HasAttribute(attribute)) {
          EXPECT_EQ(left[i].Attribute(attribute), right[i].Attribute(attribute))
              << path << " " << attribute;
        }
  }
}

TEST(SchoolGenerator, RefusesBadFactorsAndEncodings) {
  // A factor must be positive, finite and no larger than kMaxFactor. Zero, a negative value, NaN,
  // anything above the limit and infinity must each throw Error.
  for (double factor :
       {0.0, -1.0, std::nan(""), kMaxFactor + 1, std::numeric_limits<double>::infinity()})
    EXPECT_THROW(BuildSchool(factor, 1), Error) << factor;
  EXPECT_EQ(ParseEncoding("UTF-8"), XmlEncoding::Utf8);
  // The Latin-1 name is accepted in lower case. UTF-16, an empty name and latin9 are all refused
  // with Error.
  EXPECT_EQ(ParseEncoding("iso-8859-1"), XmlEncoding::Latin1);
  for (const char* name : {"utf-16", "", "latin9"})
    EXPECT_THROW(ParseEncoding(name), Error) << name;
}

TEST(SchoolGenerator, TheSampleSchoolsAreTheGeneratorsAtFactorZeroPointFourSeed2024) {
  // The sample files in the source tree must match the generator's current output byte for byte.
  // The streamed message gives the command that rebuilds them whenever the generator's output
  // changes.
  EXPECT_EQ(ReadFile(SourceDir() / "examples" / "centro-ejemplo.xml"),
            GenerateSchool({0.4, 2024, XmlEncoding::Latin1}))
      << "regenerate with: generate_school --factor 0.4 --seed 2024 --encoding iso-8859-1";
  EXPECT_EQ(ReadFile(SourceDir() / "examples" / "centro-ejemplo-utf8.xml"),
            GenerateSchool({0.4, 2024, XmlEncoding::Utf8}));
}

TEST_F(GeneratedSchool, CodesFitTheWorkTablesAndAreUnique) {
  // Each width is the column size the value must fit in the work tables: 10 for most codes, 14 for
  // a teacher's documento, 5 for a teaching and 20 for a template code.
  const std::vector<std::tuple<const char*, const char*, std::size_t>> codes = {
      {itaca::kGroups, "codigo", 10},     {itaca::kCourses, "codigo", 10},
      {itaca::kContents, "codigo", 10},   {itaca::kOccupations, "codigo", 10},
      {itaca::kRooms, "codigo", 10},      {itaca::kTeachers, "documento", 14},
      {itaca::kTeachers, "ensenanza", 5}, {itaca::kTemplates, "codigo", 20}};
  for (const auto& [path, attribute, width] : codes) {
    // The set is rebuilt for every path and attribute pair, so uniqueness is checked only within
    // one collection.
    std::set<std::string> seen;
    for (const XmlElement& e : All(path)) {
      const std::string code = e.Attribute(attribute);
      EXPECT_LE(code.size(), width) << path << " " << code;
      // Teachings repeat; every other code is a key, unique even when case is ignored.
      if (std::string(attribute) != "ensenanza") {
        // Keys are compared in case-folded form, so "1ESOA" and "1esoa" would count as a repeat.
        EXPECT_TRUE(seen.insert(FoldCase(code)).second) << path << " repeats " << code;
      }
    }
  }
}

// Lookup tables are built from the document's own collections first. Then every group session and
// occupation session must resolve each of its references through them.
TEST_F(GeneratedSchool, SessionsReferToWhatTheDocumentHolds) {
  std::map<std::string, std::string> courseOfGroup;
  for (const XmlElement& cg : All(itaca::kCourseGroups))
    courseOfGroup[cg.Attribute("grupo")] = cg.Attribute("curso");
  std::map<std::string, std::string> courseOfContent;
  for (const XmlElement& c : All(itaca::kContents))
    courseOfContent[c.Attribute("codigo")] = c.Attribute("curso");
  std::set<std::string> teachers, rooms, templates, occupations;
  for (const XmlElement& t : All(itaca::kTeachers)) teachers.insert(t.Attribute("documento"));
  for (const XmlElement& r : All(itaca::kRooms)) rooms.insert(r.Attribute("codigo"));
  for (const XmlElement& t : All(itaca::kTemplates)) templates.insert(t.Attribute("codigo"));
  for (const XmlElement& o : All(itaca::kOccupations)) occupations.insert(o.Attribute("codigo"));

  std::map<std::tuple<std::string, std::string, std::string, std::string>, std::string> roomOfClass;
  std::set<std::tuple<std::string, std::string, std::string>> groupCells;
  std::size_t groupClashes = 0;
  for (const XmlElement& s : All(itaca::kGroupSessions)) {
    const std::string group = s.Attribute("grupo");
    // ASSERT ends the test at the first unknown group. That way the operator[] lookup just below
    // never meets a group missing from the map.
    ASSERT_TRUE(courseOfGroup.count(group)) << group;
    EXPECT_EQ(s.Attribute("curso"), courseOfGroup[group]);
    // operator[] inserts an empty course for an unknown content. Such a content then fails this
    // comparison instead of being skipped.
    EXPECT_EQ(courseOfContent[s.Attribute("contenido")], s.Attribute("curso"))
        << s.Attribute("contenido");
    EXPECT_TRUE(teachers.count(s.Attribute("docente")));
    EXPECT_TRUE(rooms.count(s.Attribute("aula"))) << s.Attribute("aula");
    EXPECT_TRUE(templates.count(s.Attribute("plantilla")));
    const auto key = std::make_tuple(s.Attribute("plantilla"), group, s.Attribute("contenido"),
                                     s.Attribute("docente"));
    // emplace never overwrites an existing entry. The first session of a class records its room,
    // and at then points to that stored room for every later session of the same class.
    const auto [at, fresh] = roomOfClass.emplace(key, s.Attribute("aula"));
    EXPECT_TRUE(fresh || at->second == s.Attribute("aula")) << "a class changes room: " << group;
    // The day letter and session order are joined into one key, for example "L" and "3" give "L3".
    // A second insert of the same template, group and key counts as a clash, meaning the group has
    // two sessions in one cell.
    const std::string when = s.Attribute("dia_semana") + s.Attribute("sesion_orden");
    groupClashes += !groupCells.insert({s.Attribute("plantilla"), group, when}).second;
  }
  EXPECT_EQ(groupClashes, 0u);
  for (const XmlElement& s : All(itaca::kOccupationSessions)) {
    EXPECT_TRUE(occupations.count(s.Attribute("ocupacion")));
    EXPECT_TRUE(teachers.count(s.Attribute("docente")));
    EXPECT_TRUE(templates.count(s.Attribute("plantilla")));
  }
}

TEST_F(GeneratedSchool, HoldsTheCasesTheConversionMustMeet) {
  // A parent course is one with no padre whose abbreviation does not start with a digit. An empty
  // abbreviation reads '\0' at index 0, so it too counts as not starting with a digit.
  bool parentCourse = false, childCourse = false;
  for (const XmlElement& c : All(itaca::kCourses)) {
    if (!c.Attribute("padre").empty()) childCourse = true;
    const std::string abbreviation = c.Attribute("abreviatura");
    if (c.Attribute("padre").empty() && !(abbreviation[0] >= '0' && abbreviation[0] <= '9'))
      parentCourse = true;
  }
  EXPECT_TRUE(parentCourse && childCourse)
      << "a vocational cycle: a parent course and courses with 'padre'";

  // Exactly one room must have an empty code. A value of zero or of two both fail.
  std::size_t roomsWithoutCode = 0;
  for (const XmlElement& r : All(itaca::kRooms)) roomsWithoutCode += r.Attribute("codigo").empty();
  EXPECT_EQ(roomsWithoutCode, 1u);

  std::string allNames;
  bool emptySecondSurname = false, compoundSurname = false;
  for (const XmlElement& t : All(itaca::kTeachers)) {
    // The names of all teachers are joined into one string with "|" between teachers. A single
    // find then searches every teacher for a letter.
    allNames += t.Attribute("nombre") + t.Attribute("apellido1") + t.Attribute("apellido2") + "|";
    emptySecondSurname |= t.Attribute("apellido2").empty();
    compoundSurname |= t.Attribute("apellido1").find_first_of(" -") != std::string::npos ||
                       t.Attribute("apellido2").find_first_of(" -") != std::string::npos;
  }
  EXPECT_TRUE(emptySecondSurname);
  EXPECT_TRUE(compoundSurname);
  // Each letter is encoded in CP1252, matching the bytes of the parsed names, and each must appear
  // at least once.
  for (const char* letters : {"ñ"_cp1252, "l·l"_cp1252, "à"_cp1252, "é"_cp1252, "í"_cp1252})
    EXPECT_NE(allNames.find(letters), std::string::npos) << letters;

  std::map<std::string, int> coursesOfName;
  std::set<std::string> subjectNames;
  bool longName = false;
  for (const XmlElement& c : All(itaca::kContents)) {
    // coursesOfName counts how many contents share each Valencian name. subjectNames collects the
    // names in both languages so that occupations can be checked against them below.
    ++coursesOfName[c.Attribute("nombre_val")];
    subjectNames.insert(c.Attribute("nombre_val"));
    subjectNames.insert(c.Attribute("nombre_cas"));
    longName |= c.Attribute("nombre_val").size() > 80;
  }
  EXPECT_TRUE(longName);
  EXPECT_GT(coursesOfName["Matemàtiques"_cp1252], 1) << "names shared across courses";
  // No occupation may take a subject's name in either language.
  for (const XmlElement& o : All(itaca::kOccupations)) {
    EXPECT_FALSE(subjectNames.count(o.Attribute("nombre_val"))) << o.Attribute("nombre_val");
    EXPECT_FALSE(subjectNames.count(o.Attribute("nombre_cas"))) << o.Attribute("nombre_cas");
  }

  bool onlySecondTutor = false;
  for (const XmlElement& g : All(itaca::kGroups))
    onlySecondTutor |= g.Attribute("tutor_ppal").empty() && !g.Attribute("tutor_sec").empty();
  EXPECT_TRUE(onlySecondTutor);

  std::map<std::string, std::set<std::string>> days;
  std::map<std::string, int> mondaySessions;
  // Days are collected per template, and Monday sessions are counted per template. Both time
  // fields must be exactly five characters long.
  for (const XmlElement& s : All(itaca::kTemplateSessions)) {
    days[s.Attribute("plantilla")].insert(s.Attribute("dia_semana"));
    if (s.Attribute("dia_semana") == "L") ++mondaySessions[s.Attribute("plantilla")];
    EXPECT_EQ(s.Attribute("hora_desde").size(), 5u);
    EXPECT_EQ(s.Attribute("hora_hasta").size(), 5u);
  }
  // Exactly two templates must have sessions, and each must cover all five weekday letters.
  ASSERT_EQ(days.size(), 2u);
  for (const auto& [code, letters] : days)
    EXPECT_EQ(letters, (std::set<std::string>{"L", "M", "X", "J", "V"})) << code;
  std::set<int> sizes;
  for (const auto& [code, count] : mondaySessions) sizes.insert(count);
  // Of the per-template Monday counts, at least one must be exactly 10.
  EXPECT_TRUE(sizes.count(10)) << "one template with a 10th session";

  std::set<std::string> sessionTemplates;
  for (const XmlElement& s : All(itaca::kGroupSessions))
    sessionTemplates.insert(s.Attribute("plantilla"));
  for (const XmlElement& s : All(itaca::kOccupationSessions))
    sessionTemplates.insert(s.Attribute("plantilla"));
  // Group and occupation sessions are gathered into one set, which must hold both template codes.
  EXPECT_EQ(sessionTemplates.size(), 2u) << "sessions in both templates";
}

}  // namespace
}  // namespace tz::tools
