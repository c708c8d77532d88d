/*
 * Tests ConvertSubjects and LongCode. The step reads contenido elements, looks each course key up
 * in CURSOST and writes one ASIGNOMT row per distinct code and name. Contents with the same code
 * and name merge, and a level or course number survives only when the merged courses agree on it.
 * Codes held by a subject of another name are numbered and long codes are cut to ten characters.
 * The codes handed out and the names seen are left in run.UsedSubjectCodes and
 * run.SeenSubjectNames, and the name is taken in the state's text language.
 */
#include <gtest/gtest.h>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "import/Steps.h"
#include "support/ImportFixture.h"

namespace tz {
namespace {

using test::Centro;
using test::Column;
using test::ImportFixture;
using test::Row;

struct Content {
  std::string code, course, valencian, castilian;
};

std::string Contenidos(const std::vector<Content>& contents) {
  std::string xml = "<contenidos>";
  for (const Content& c : contents)
    xml += "<contenido codigo=\"" + c.code + "\" curso=\"" + c.course + "\" nombre_val=\"" +
           c.valencian + "\" nombre_cas=\"" + c.castilian + "\"/>";
  return xml + "</contenidos>";
}

// Courses as ConvertCoursesAndGroups leaves them: K1 and K2 of ESO, K3 and K4 of BACHI.
const std::vector<Row> kCourses = {
    {{"CLAVE", "K1"}, {"NIVEL", "ESO"}, {"CURSO", "1"}},
    {{"CLAVE", "K2"}, {"NIVEL", "ESO"}, {"CURSO", "2"}},
    {{"CLAVE", "K3"}, {"NIVEL", "BACHI"}, {"CURSO", "2"}},
    {{"CLAVE", "K4"}, {"NIVEL", "BACHI"}, {"CURSO", "1"}},
    {{"CLAVE", "K2"}, {"NIVEL", "OTRO"}, {"CURSO", "9"}},
};

std::vector<Row> Convert(ImportFixture& f, const std::vector<Content>& contents) {
  // In kCourses, K2 appears twice, as ESO 2 and OTRO 9, so a lookup must pick one of them.
  f.CreateTable(WorkTable::CursosT, kCourses);
  f.LoadDoc(Centro(Contenidos(contents)));
  ConvertSubjects(f.run);
  return f.Rows(WorkTable::AsigNomT);
}

// Short and plain: one subject per code and name.
Content Plain(const std::string& code, const std::string& name) {
  // The Castilian name differs by its suffix, so a row read in the wrong language shows it.
  return {code, "K1", name, name + " (cas)"};
}

TEST(LongCode, FromTheName) {
  // Names of several words give upper-cased initials of some words, skipping words such as i, del
  // and Món. Single-word names give either one initial or the word upper-cased to ten characters,
  // with accented letters left unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"Matemàtiques"_cp1252, "M"},
      {"Educació Física"_cp1252, "EF"},
      {"Física i Química"_cp1252, "FQ"},
      {"Història del Món Contemporani"_cp1252, "HC"},
      {"Tecnologia II", "TI"},
      {"Informàtica"_cp1252, "INFORMàTIC"_cp1252},
      {"Anglés"_cp1252, "ANGLéS"_cp1252},
      {"", ""},
      {"Biología y geología"_cp1252, "BG"},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(LongCode(name), code) << name;
}

TEST(ConvertSubjects, RowFields) {
  ImportFixture f;
  const auto rows =
      Convert(f, {{" MAT1 ", " K2 ", " Matemàtiques "_cp1252, "Matemáticas"_cp1252},
                  {"LEN", "NOPE", "Valencià: Llengua i Literatura"_cp1252, "Valenciano"}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("COD"), "MAT1");
  EXPECT_EQ(rows[0].at("CODLARGO"), "M");
  EXPECT_EQ(rows[0].at("NOMBRE"), "Matemàtiques"_cp1252);
  EXPECT_EQ(rows[0].at("ESTAREA"), "F");
  EXPECT_EQ(rows[0].at("DENIVEL"), "ESO");  // the first course row of the key
  EXPECT_EQ(rows[0].at("DECURSO"), "2");
  EXPECT_EQ(rows[0].at("ABREV_ITACA"), "MAT1");
  EXPECT_EQ(rows[0].at("MATERIA"), "");
  EXPECT_EQ(rows[0].at("CODTAREA"), "");
  EXPECT_EQ(rows[1].at("CODLARGO"), "VLL");
  EXPECT_EQ(rows[1].at("DENIVEL"), "");  // a course missing from CURSOST is no error
  EXPECT_EQ(rows[1].at("DECURSO"), "");
  // LEN is expected before MAT1, even though MAT1 was read first.
  EXPECT_EQ(f.run.UsedSubjectCodes, (NameList{"LEN", "MAT1"}));
  EXPECT_EQ(f.run.SeenSubjectNames,
            (NameList{"Matemàtiques"_cp1252, "Valencià: Llengua i Literatura"_cp1252}));
}

TEST(ConvertSubjects, NamesInTheTextLanguage) {
  // Only the upper-case VALENCIÁ picks the Valencian name. CASTELLANO and the lower-case valencià
  // both give the Castilian one.
  const std::pair<std::string, std::string> cases[] = {{"VALENCIÁ"_cp1252, "Matemàtiques"_cp1252},
                                                       {"CASTELLANO", "Matemáticas"_cp1252},
                                                       {"valencià"_cp1252, "Matemáticas"_cp1252}};
  for (const auto& [language, name] : cases) {
    ImportFixture f;
    f.state.TextLanguage = language;
    const auto rows = Convert(f, {{"MAT", "K1", "Matemàtiques"_cp1252, "Matemáticas"_cp1252},
                                  {"FIS", "K1", "Física"_cp1252, "Física y Química"_cp1252}});
    ASSERT_EQ(rows.size(), 2u) << language;
    EXPECT_EQ(rows[0].at("NOMBRE"), name) << language;
  }
}

TEST(ConvertSubjects, SameCodeAndNameMergeIntoOneSubject) {
  struct Case {
    const char* secondCourse;
    const char* level;
    const char* courseNo;
  };
  // Each case merges a K1 content with a second course. K1 is ESO 1, K2 is ESO 2, K3 is BACHI 2
  // and K4 is BACHI 1, and a field stays filled only when both agree.
  const Case cases[] = {
      {"K1", "ESO", "1"},   // same course
      {"K2", "ESO", ""},    // same level, another course
      {"K3", "", ""},       // another level and course
      {"K4", "", "1"},      // another level, same course number
      {"MISSING", "", ""},  // no course row: empty level and course
  };
  for (const Case& c : cases) {
    ImportFixture f;
    const auto rows = Convert(f, {{"MAT", "K1", "Matemàtiques"_cp1252, ""},
                                  {"MAT", c.secondCourse, "Matemàtiques"_cp1252, ""}});
    ASSERT_EQ(rows.size(), 1u) << c.secondCourse;
    EXPECT_EQ(rows[0].at("DENIVEL"), c.level) << c.secondCourse;
    EXPECT_EQ(rows[0].at("DECURSO"), c.courseNo) << c.secondCourse;
  }
}

TEST(ConvertSubjects, CodesAndNames) {
  struct Case {
    const char* what;
    std::vector<Content> contents;
    std::vector<std::string> codes;
    std::vector<std::string> itacaCodes;
  };
  // ABCDEFGHIJKL for a new name becomes its first eight characters plus its last two, ABCDEFGHKL,
  // while ABREV_ITACA keeps the first ten.
  const std::vector<Case> cases = {
      {"same name, other code: a second row",
       {Plain("MAT1", "Mates"), Plain("MAT2", "Mates")},
       {"MAT1", "MAT2"},
       {"MAT1", "MAT2"}},
      {"names compare with letter case",
       {Plain("TUT1", "Tutoria"), Plain("TUT2", "TUTORIA")},
       {"TUT1", "TUT2"},
       {"TUT1", "TUT2"}},
      {"long code of a new name: first 8 and last 2",
       {Plain("ABCDEFGHIJKL", "Mates"), Plain("X", "Y")},
       {"ABCDEFGHKL", "X"},
       {"ABCDEFGHIJ", "X"}},
      {"long code of a seen name is kept whole",
       {Plain("X", "Mates"), Plain("ABCDEFGHIJKL", "Mates")},
       {"X", "ABCDEFGHIJ"},
       {"X", "ABCDEFGHIJ"}},
      // The mends: a taken code never merges a subject of another name into
      // the holder's row; it gets a code and a row of its own.
      {"new name, taken code",
       {Plain("MAT", "Matemàtiques"_cp1252), Plain("MAT", "Física"_cp1252)},
       {"MAT", "MAT1"},
       {"MAT", "MAT"}},
      {"new name, taken code of ten characters",
       {Plain("ABCDEFGHIJ", "A"), Plain("ABCDEFGHIJ", "B"), Plain("ABCDEFGHIJ", "C")},
       {"ABCDEFGHIJ", "ABCDEFGHI1", "ABCDEFGHI2"},
       {"ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGHIJ"}},
      {"new name, cut code taken",
       {Plain("ABCDEFGHKL", "A"), Plain("ABCDEFGHIJKL", "B")},
       {"ABCDEFGHKL", "ABCDEFGHK1"},
       {"ABCDEFGHKL", "ABCDEFGHIJ"}},
  };
  // A taken code is numbered after cutting it to nine characters. ABCDEFGHIJ gives ABCDEFGHI1 and
  // then ABCDEFGHI2, and a taken ABCDEFGHKL gives ABCDEFGHK1. ABREV_ITACA keeps the unnumbered
  // code.
  for (const Case& c : cases) {
    ImportFixture f;
    const auto rows = Convert(f, c.contents);
    EXPECT_EQ(Column(rows, "COD"), c.codes) << c.what;
    EXPECT_EQ(Column(rows, "ABREV_ITACA"), c.itacaCodes) << c.what;
  }
}

TEST(ConvertSubjects, TheListsHoldCodesAsGivenOut) {
  ImportFixture f;
  // Numbering the whole code cuts it to nine characters and adds 1, so Física gets ABCDEFGHI1
  // rather than the eight-plus-two form ABCDEFGHKL.
  Convert(f, {Plain("X", "Mates"), Plain("ABCDEFGHIJKL", "Mates"),
              Plain("ABCDEFGHIJKL", "Física"_cp1252)});
  // A seen name keeps its code whole in the list; the new name then finds it taken.
  EXPECT_EQ(f.run.UsedSubjectCodes, (NameList{"ABCDEFGHI1", "ABCDEFGHIJKL", "X"}));
}

TEST(ConvertSubjects, MergeIntoTheSubjectOfTheSameCodeAndName) {
  ImportFixture f;
  const auto rows = Convert(f, {{"MAT", "K1", "Matemàtiques"_cp1252, ""},
                                {"MAT", "K1", "Física"_cp1252, ""},
                                {"MAT", "K3", "Física"_cp1252, ""}});
  // The third content is the second one in another course: it merges into the
  // row of Física, not into the row that holds the code MAT.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("DENIVEL"), "ESO");
  EXPECT_EQ(rows[0].at("DECURSO"), "1");
  EXPECT_EQ(rows[1].at("COD"), "MAT1");
  // K1 is ESO 1 and K3 is BACHI 2, so the merged Física row keeps neither level nor course.
  EXPECT_EQ(rows[1].at("DENIVEL"), "");
  EXPECT_EQ(rows[1].at("DECURSO"), "");
}

TEST(ConvertSubjects, LongCodeMetAgainMerges) {
  ImportFixture f;
  // The second content has the same long code and name, so it merges instead of being numbered. K1
  // and K2 differ in course number, so DECURSO is cleared.
  const auto rows =
      Convert(f, {{"ABCDEFGHIJKL", "K1", "Mates", ""}, {"ABCDEFGHIJKL", "K2", "Mates", ""}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("COD"), "ABCDEFGHKL");
  EXPECT_EQ(rows[0].at("DECURSO"), "");
}

TEST(ConvertSubjects, ASingleContentGivesItsSubject) {
  ImportFixture f;
  // A collection with a single contenido still yields its row and its listed code.
  EXPECT_EQ(Column(Convert(f, {Plain("MAT", "Mates")}), "COD"), (std::vector<std::string>{"MAT"}));
  EXPECT_EQ(f.run.UsedSubjectCodes, NameList{"MAT"});
}

TEST(ConvertSubjects, WithoutCoursesTableFails) {
  ImportFixture f;
  // No CURSOST is created here, so the step must throw.
  f.LoadDoc(Centro(Contenidos({Plain("A", "A"), Plain("B", "B")})));
  EXPECT_THROW(ConvertSubjects(f.run), Error);
}

TEST(ConvertSubjects, MissingAttributeNamesElementAndAttribute) {
  ImportFixture f;
  f.CreateTable(WorkTable::CursosT, kCourses);
  f.state.TextLanguage = "CASTELLANO";
  // With CASTELLANO only nombre_cas is read: the first element lacks nombre_val and passes, while
  // the second lacks nombre_cas and fails.
  f.LoadDoc(
      Centro("<contenidos><contenido codigo=\"A\" curso=\"K1\" nombre_cas=\"A\"/>"
             "<contenido codigo=\"B\" curso=\"K1\" nombre_val=\"B\"/></contenidos>"));
  try {
    ConvertSubjects(f.run);
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("contenido"), std::string::npos) << message;
    EXPECT_NE(message.find("nombre_cas"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace tz
