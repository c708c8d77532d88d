/*
 * These tests cover ConvertCoursesAndGroups, which writes CursosT and GruposT from the document's
 * courses, groups, teachings and course-group pairs. Small Course and Group structs are rendered
 * to XML by the helpers below and wrapped in Centro. The tests then read the rows back from the
 * fixture. A course's NIVEL comes from its teaching's abbreviation, and a group's CLAVECURSO comes
 * from its course-group pair. A group's TUTOR comes from the ProfT row whose DNI matches a tutor
 * number, and each group gets a unique ABREV of at most ten characters.
 */
#include <gtest/gtest.h>

#include <set>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "import/Steps.h"
#include "support/ImportFixture.h"

namespace tz {
namespace {

using test::Centro;
using test::Column;
using test::ImportFixture;

struct Course {
  // Members without a value default to empty, except teaching, which defaults to ESO.
  std::string code, abbreviation, parent, teaching = "ESO";
};
struct Group {
  // Braced initialisation fills members in order, so {key} sets only the code and leaves every
  // other member at its default.
  std::string code;
  std::string teaching = "ESO";
  std::string tutor1{}, tutor2{};
  std::string name = "Grupo";
  std::string shift = "M";
};

// The padre attribute is always written, even when empty. The last test therefore writes its XML
// by hand to leave padre out.
std::string Cursos(const std::vector<Course>& courses) {
  std::string xml = "<cursos>";
  for (const Course& c : courses)
    xml += "<curso codigo=\"" + c.code + "\" abreviatura=\"" + c.abbreviation + "\" padre=\"" +
           c.parent + "\" ensenanza=\"" + c.teaching + "\"/>";
  return xml + "</cursos>";
}

std::string Grupos(const std::vector<Group>& groups) {
  std::string xml = "<grupos>";
  for (const Group& g : groups)
    xml += "<grupo codigo=\"" + g.code + "\" nombre=\"" + g.name + "\" turno=\"" + g.shift +
           "\" ensenanza=\"" + g.teaching + "\" tutor_ppal=\"" + g.tutor1 + "\" tutor_sec=\"" +
           g.tutor2 + "\"/>";
  return xml + "</grupos>";
}

std::string Ensenanzas(const std::vector<std::pair<std::string, std::string>>& teachings) {
  std::string xml = "<ensenanzas>";
  for (const auto& [key, abbreviation] : teachings)
    xml += "<ensenanza ensenanza=\"" + key + "\" abreviatura=\"" + abbreviation + "\"/>";
  return xml + "</ensenanzas>";
}

std::string CursosGrupo(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string xml = "<cursos_grupo>";
  for (const auto& [group, course] : pairs)
    xml += "<curso_grupo grupo=\"" + group + "\" curso=\"" + course + "\"/>";
  return xml + "</cursos_grupo>";
}

// ESO appears twice with different abbreviations so the tests can check that the first one wins.
// BACHILLER ends up in NIVEL as BACHI.
const std::string kTeachings = Ensenanzas({{"ESO", "ESO"}, {"BAT", "BACHILLER"}, {"ESO", "OTRO"}});

TEST(ConvertCoursesAndGroups, CoursesKeptAndTheirFields) {
  ImportFixture f;
  f.state.SelectedShift = "Mañana"_cp1252;
  // The step keeps courses 100, 102, 104 and 105. Courses 101 and 103 have no padre and an
  // abbreviation that does not start with a digit, so they are dropped. Course 102 has the same
  // abbreviation as 101 but has a padre, so it stays. Course 105's teaching XXX is not listed in
  // kTeachings.
  f.LoadDoc(Centro(kTeachings + Cursos({{"100", "1ESO", ""},
                                        {"101", "ESO", ""},
                                        {"102", "ESO", "7", "BAT"},
                                        {"103", "", ""},
                                        {"104", " 2BACH CIENCIAS ", "", "BAT"},
                                        {"105", "3ESO", "", "XXX"}})));

  ConvertCoursesAndGroups(f.run);

  const auto rows = f.Rows(WorkTable::CursosT);
  ASSERT_EQ(Column(rows, "CLAVE"), (std::vector<std::string>{"100", "102", "104", "105"}));
  // ABREV takes the first three characters of the trimmed abbreviation, and CURSO its first
  // character. ESTUD keeps the whole trimmed abbreviation, for example "2BACH CIENCIAS".
  EXPECT_EQ(rows[0].at("ABREV"), "1ES");
  EXPECT_EQ(rows[0].at("CURSO"), "1");
  EXPECT_EQ(rows[0].at("ESTUD"), "1ESO");
  EXPECT_EQ(rows[0].at("NIVEL"), "ESO");  // the first teaching of the key wins
  // With the selected shift "Mañana", TURNO is "M".
  EXPECT_EQ(rows[0].at("TURNO"), "M");
  EXPECT_EQ(rows[1].at("ABREV"), "ESO");
  EXPECT_EQ(rows[1].at("CURSO"), "E");
  EXPECT_EQ(rows[1].at("NIVEL"), "BACHI");
  EXPECT_EQ(rows[2].at("ABREV"), "2BA");
  EXPECT_EQ(rows[2].at("ESTUD"), "2BACH CIENCIAS");
  EXPECT_EQ(rows[3].at("NIVEL"), "");  // no such teaching
}

TEST(ConvertCoursesAndGroups, GroupFields) {
  ImportFixture f;
  // The group code and name are trimmed. Group 1ESOA has two pairs, and the first pair decides its
  // course. A turno of "Mañana" becomes "M", while "T" stays "T". Group C has teaching ZZZ and no
  // pair, so both its NIVEL and its CLAVECURSO stay empty.
  f.LoadDoc(Centro(kTeachings + CursosGrupo({{"1ESOA", "100"}, {"B", "200"}, {"1ESOA", "999"}}) +
                   Grupos({{" 1ESOA ", "ESO", "", "", " 1º ESO A "_cp1252, "Mañana"_cp1252},
                           {"B", "BAT", "", "", "B", "T"},
                           {"C", "ZZZ"}})));

  ConvertCoursesAndGroups(f.run);

  const auto rows = f.Rows(WorkTable::GruposT);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at("ABREV"), "1ESOA");
  EXPECT_EQ(rows[0].at("CLAVE"), "1ESOA");
  EXPECT_EQ(rows[0].at("CURSO"), "1");
  EXPECT_EQ(rows[0].at("GRUPO"), "A");
  EXPECT_EQ(rows[0].at("CLAVECURSO"), "100");  // the first pair of the group wins
  EXPECT_EQ(rows[0].at("DESCRIP"), "1º ESO A"_cp1252);
  EXPECT_EQ(rows[0].at("TURNO"), "M");
  EXPECT_EQ(rows[0].at("NIVEL"), "ESO");
  EXPECT_EQ(rows[0].at("ENSENANZA"), "ESO");
  EXPECT_EQ(rows[1].at("CURSO"), "B");
  EXPECT_EQ(rows[1].at("GRUPO"), "B");
  EXPECT_EQ(rows[1].at("CLAVECURSO"), "200");
  EXPECT_EQ(rows[1].at("NIVEL"), "BACHI");
  EXPECT_EQ(rows[1].at("TURNO"), "T");
  EXPECT_EQ(rows[2].at("CLAVECURSO"), "");
  EXPECT_EQ(rows[2].at("NIVEL"), "");
  EXPECT_EQ(rows[2].at("TUTOR"), "");  // no PROFT at all is no failure
}

// A collection of one element is read like any other.
TEST(ConvertCoursesAndGroups, SingleElementCollectionsAreRead) {
  ImportFixture f;
  f.LoadDoc(Centro(Ensenanzas({{"ESO", "ESO"}}) + CursosGrupo({{"1ESOA", "100"}}) +
                   Cursos({{"100", "1ESO", ""}, {"200", "2ESO", ""}}) +
                   Grupos({{"1ESOA"}, {"1ESOB"}})));

  ConvertCoursesAndGroups(f.run);

  const auto courses = f.Rows(WorkTable::CursosT);
  ASSERT_EQ(courses.size(), 2u);
  EXPECT_EQ(Column(courses, "NIVEL"), (std::vector<std::string>{"ESO", "ESO"}));
  const auto groups = f.Rows(WorkTable::GruposT);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(Column(groups, "NIVEL"), (std::vector<std::string>{"ESO", "ESO"}));
  // Group 1ESOB has no pair, so its CLAVECURSO is empty.
  EXPECT_EQ(Column(groups, "CLAVECURSO"), (std::vector<std::string>{"100", ""}));
}

TEST(ConvertCoursesAndGroups, SingleCourseAndGroupGiveARowEach) {
  ImportFixture f;
  f.LoadDoc(Centro(kTeachings + Cursos({{"100", "1ESO", ""}}) + Grupos({{"1ESOA"}})));

  ConvertCoursesAndGroups(f.run);

  EXPECT_EQ(Column(f.Rows(WorkTable::CursosT), "CLAVE"), (std::vector<std::string>{"100"}));
  EXPECT_EQ(Column(f.Rows(WorkTable::GruposT), "CLAVE"), (std::vector<std::string>{"1ESOA"}));
}

TEST(ConvertCoursesAndGroups, UniqueGroupCodes) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases = {
      {"letter case ignored", {"1ESOA", "1esoa", "1EsoA"}, {"1ESOA", "1esoa1", "1EsoA2"}},
      {"ten characters taken", {"ABCDEFGHIJ", "ABCDEFGHIJ"}, {"ABCDEFGHIJ", "ABCDEFGHI1"}},
      {"long key cut to first 8 and last 2", {"2BACHCIENA1", "X"}, {"2BACHCIEA1", "X"}},
      {"numbered past nine",
       {"ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGHIJ",
        "ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGHIJ"},
       {"ABCDEFGHIJ", "ABCDEFGHI1", "ABCDEFGHI2", "ABCDEFGHI3", "ABCDEFGHI4", "ABCDEFGHI5",
        "ABCDEFGHI6", "ABCDEFGHI7", "ABCDEFGHI8", "ABCDEFGHI9", "ABCDEFGH10", "ABCDEFGH11"}},
      // Two keys whose cut forms are equal would share ABREV.
      {"cut forms alike", {"ABCDEFGHxxYZ", "ABCDEFGHwwYZ"}, {"ABCDEFGHYZ", "ABCDEFGHw1"}},
      {"cut form of a taken code", {"ABCDEFGHYZ", "ABCDEFGHxxYZ"}, {"ABCDEFGHYZ", "ABCDEFGHx1"}},
  };
  for (const Case& c : cases) {
    std::vector<Group> groups;
    for (const std::string& key : c.keys) groups.push_back({key});
    ImportFixture f;
    f.LoadDoc(Centro(Grupos(groups)));
    ConvertCoursesAndGroups(f.run);
    const auto rows = f.Rows(WorkTable::GruposT);
    EXPECT_EQ(Column(rows, "ABREV"), c.codes) << c.what;
    std::vector<std::string> keys;
    // CLAVE keeps only the first ten characters of the key, without the cut form used for ABREV.
    for (const std::string& key : c.keys) keys.push_back(LeftChars(key, 10));
    EXPECT_EQ(Column(rows, "CLAVE"), keys) << c.what;
  }
}

TEST(ConvertCoursesAndGroups, ManyGroupsOfOneLongKeyStayUnique) {
  ImportFixture f;
  // 150 groups with the same key need numbers up to 149, which is three digits. Every ABREV must
  // still be distinct.
  f.LoadDoc(Centro(Grupos(std::vector<Group>(150, Group{"ABCDEFGHIJKL"}))));
  ConvertCoursesAndGroups(f.run);
  const auto codes = Column(f.Rows(WorkTable::GruposT), "ABREV");
  ASSERT_EQ(codes.size(), 150u);
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
}

TEST(ConvertCoursesAndGroups, TutorFromThisRunsTeachers) {
  struct Case {
    const char* main;
    const char* second;
    const char* tutor;
  };
  const std::vector<Case> cases = {
      {"111", "", "GLA"}, {"", "222", "PMR"}, {" 222 ", "111", "PMR"},
      {"999", "111", ""},  // a main tutor wins even when nobody has that number
      {"", "", ""},        // not the teacher whose number is empty
      {"111a", "", ""},
  };
  std::vector<Group> groups;
  for (size_t i = 0; i < cases.size(); ++i)
    groups.push_back({"G" + std::to_string(i), "ESO", cases[i].main, cases[i].second});
  ImportFixture f;
  // Two ProfT rows share DNI 111, and the tutor must come from the first one, GLA. An empty tutor
  // number must not match the row with an empty DNI. The main tutor wins whenever it is non-empty,
  // even when no teacher has that number. " 222 " is trimmed to match. "111a" matches nobody.
  f.CreateTable(WorkTable::ProfT, {{{"DNI", ""}, {"ABREV", "XX"}},
                                   {{"DNI", "111"}, {"ABREV", "GLA"}},
                                   {{"DNI", "222"}, {"ABREV", "PMR"}},
                                   {{"DNI", "111"}, {"ABREV", "GLA1"}}});
  f.LoadDoc(Centro(Grupos(groups)));

  ConvertCoursesAndGroups(f.run);

  const auto rows = f.Rows(WorkTable::GruposT);
  ASSERT_EQ(rows.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(rows[i].at("TUTOR"), cases[i].tutor) << cases[i].main << "/" << cases[i].second;
}

TEST(ConvertCoursesAndGroups, MissingAttributeNamesElementAndAttribute) {
  ImportFixture f;
  // The second course lacks padre, so the step must throw an Error naming curso and padre. The
  // first course's row was already written before the throw, and it stays in CursosT.
  f.LoadDoc(
      Centro("<cursos><curso codigo=\"1\" abreviatura=\"1ESO\" padre=\"\" ensenanza=\"\"/>"
             "<curso codigo=\"2\" abreviatura=\"2ESO\" ensenanza=\"\"/></cursos>"));
  try {
    ConvertCoursesAndGroups(f.run);
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("curso"), std::string::npos) << message;
    EXPECT_NE(message.find("padre"), std::string::npos) << message;
  }
  EXPECT_EQ(f.Rows(WorkTable::CursosT).size(), 1u);
}

}  // namespace
}  // namespace tz
