/*
 * These tests cover ConvertTeachingAssignments, which turns the document's contents into teaching
 * rows in AsigT. Each test fills GruposT and AsigNomT through an ImportFixture, loads contenidos
 * wrapped in Centro, runs the step and reads back AsigT. A content gives one row for each group
 * whose CLAVECURSO equals the content's course. Its subject is the AsigNomT row whose ABREV_ITACA
 * equals the content code, or, when no row carries that code, the row whose name equals the
 * content's name in the language held in the fixture state. A missing attribute raises Error
 * naming both the element and the attribute.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "import/Steps.h"
#include "support/ImportFixture.h"

namespace tz::test {
namespace {

Row Group(const std::string& abrev, const std::string& clave, const std::string& course) {
  // CURSO takes the first character of the key and GRUPO the last. For example, "1B" gives CURSO
  // "1" and GRUPO "B". CLAVECURSO is what a content's curso is matched against.
  return {{"ABREV", abrev},
          {"TURNO", "M"},
          {"NIVEL", "ESO"},
          {"CURSO", clave.substr(0, 1)},
          {"GRUPO", clave.substr(clave.size() - 1)},
          {"CLAVE", clave},
          {"CLAVECURSO", course}};
}

Row Subject(const std::string& cod, const std::string& name, const std::string& itaca) {
  // COD is what ends up in CASIG. ABREV_ITACA is the value a content's codigo is matched against,
  // and NOMBRE is used for matching by name.
  return {{"COD", cod}, {"NOMBRE", name}, {"ABREV_ITACA", itaca}, {"ESTAREA", "F"}};
}

std::string Content(const std::string& code, const std::string& course,
                    const std::string& cas = "Cas", const std::string& val = "Val") {
  // A space is placed on both sides of the code and before the course. Because matching still
  // succeeds in the tests, the step must trim these attribute values. The default names "Cas" and
  // "Val" match no subject.
  return "<contenido codigo=\" " + code + " \" curso=\" " + course + "\" nombre_cas=\"" + cas +
         "\" nombre_val=\"" + val + "\"/>";
}

struct AssignmentsTest : ::testing::Test {
  ImportFixture f;

  // Course C1 gets three groups and C2 gets one. That gives 4 rows when one content of each course
  // is converted.
  void SetUp() override {
    f.CreateTable(WorkTable::GruposT, {Group("1A", "1A", "C1"), Group("2A", "2A", "C2"),
                                       Group("1B", "1B", "C1"), Group("1C", "1C", "C1")});
    f.CreateTable(WorkTable::AsigNomT,
                  {Subject("MAT", "Matemáticas"_cp1252, "M01"), Subject("LEN", "Lengua", "L01"),
                   Subject("HIS", "Historia", "H01")});
  }

  // Each call loads a new document into the same fixture before running the step, then returns the
  // rows of AsigT.
  std::vector<Row> Run(const std::string& contents) {
    f.LoadDoc(Centro("<contenidos>" + contents + "</contenidos>"));
    ConvertTeachingAssignments(f.run);
    return f.Rows(WorkTable::AsigT);
  }
};

TEST_F(AssignmentsTest, OneClassPerContentAndGroupOfItsCourse) {
  const auto rows = Run(Content("M01", "C1") + Content("L01", "C2"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Column(rows, "CGRUP"), (std::vector<std::string>{"1A", "1B", "1C", "2A"}));
  EXPECT_EQ(Column(rows, "CASIG"), (std::vector<std::string>{"MAT", "MAT", "MAT", "LEN"}));
  EXPECT_EQ(Column(rows, "ASIG_ITACA"), (std::vector<std::string>{"M01", "M01", "M01", "L01"}));
  EXPECT_EQ(Column(rows, "CLAVECURSO"), (std::vector<std::string>{"C1", "C1", "C1", "C2"}));
  EXPECT_EQ(Column(rows, "CLAVE"), (std::vector<std::string>{"1A", "1B", "1C", "2A"}));
  // This is the full row for group 1B. The teacher, room and NCONEX columns stay empty. TURNO,
  // NIVEL, CURSO, GRUPO, CLAVE and CLAVECURSO are copied from the group's row.
  const Row expected = {{"CASIG", "MAT"},     {"CPROF", ""},      {"CGRUP", "1B"},
                        {"CAULA", ""},        {"TURNO", "M"},     {"NIVEL", "ESO"},
                        {"CURSO", "1"},       {"GRUPO", "B"},     {"HORAS", "4"},
                        {"SESIONES", "1111"}, {"NCONEX", ""},     {"CLAVE", "1B"},
                        {"CLAVECURSO", "C1"}, {"CTAREA", "*479"}, {"ASIG_ITACA", "M01"}};
  EXPECT_EQ(rows[1], expected);
}

TEST_F(AssignmentsTest, TwoEqualContentsAreNotMerged) {
  // Identical contents each produce their own rows. C2 has one group, so two contents give 2 rows.
  EXPECT_EQ(Run(Content("L01", "C2") + Content("L01", "C2")).size(), 2u);
}

TEST_F(AssignmentsTest, ASingleContentGivesItsClassesLikeAnyOther) {
  const auto rows = Run(Content("M01", "C1"));
  EXPECT_EQ(Column(rows, "CGRUP"), (std::vector<std::string>{"1A", "1B", "1C"}));
}

TEST_F(AssignmentsTest, CourseCodesAreComparedWithLetterCase) {
  // "c1" does not match "C1", and C3 has no groups. Both contents therefore give no row.
  EXPECT_TRUE(Run(Content("M01", "c1") + Content("L01", "C3")).empty());
}

// A content whose code no subject carries takes the subject of its name, in the
// language shown, and only for the two exact language texts.
TEST_F(AssignmentsTest, SubjectFoundByNameInTheLanguageShown) {
  const struct {
    const char* language;
    const char* cas;
    const char* val;
    const char* subject;  // empty: no row
  } cases[] = {
      {"CASTELLANO", "Historia", "Història"_cp1252, "HIS"},
      {"VALENCIÁ"_cp1252, "Història"_cp1252, "Historia", "HIS"},
      {"VALENCIÁ"_cp1252, "Historia", "Història"_cp1252, ""},
      {"CASTELLANO", "Història"_cp1252, "Historia", ""},
      {"castellano", "Historia", "Historia", ""},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case keeps rows from earlier cases out of AsigT. The extra content
    // Z of course C9 has no groups and must add nothing. Only the exact language texts switch
    // matching by name: lower-case "castellano" gives no row even though both names equal the
    // subject's.
    ImportFixture g;
    g.CreateTable(WorkTable::GruposT, {Group("1A", "1A", "C1")});
    g.CreateTable(WorkTable::AsigNomT, {Subject("HIS", "Historia", "H01")});
    g.state.TextLanguage = c.language;
    g.LoadDoc(Centro("<contenidos>" + Content("X99", "C1", c.cas, c.val) + Content("Z", "C9") +
                     "</contenidos>"));
    ConvertTeachingAssignments(g.run);
    const auto rows = g.Rows(WorkTable::AsigT);
    // A non-empty subject string marks a case that must produce a row.
    if (*c.subject) {
      ASSERT_EQ(rows.size(), 1u) << c.language << " " << c.cas;
      EXPECT_EQ(rows[0].at("CASIG"), c.subject);
      // A row found by name keeps the content's own code in ASIG_ITACA, not the subject's code
      // H01.
      EXPECT_EQ(rows[0].at("ASIG_ITACA"), "X99");
    } else {
      EXPECT_TRUE(rows.empty()) << c.language << " " << c.cas;
    }
  }
}

// Each case has a faulty first content followed by a valid one. The Error must name both the
// attribute and the element contenido.
TEST_F(AssignmentsTest, MissingAttributesNameElementAndAttribute) {
  const struct {
    const char* contents;
    const char* attribute;
  } cases[] = {
      {"<contenido codigo=\"M01\"/><contenido codigo=\"L01\" curso=\"C2\"/>", "curso"},
      {"<contenido curso=\"C1\"/><contenido codigo=\"L01\" curso=\"C2\"/>", "codigo"},
      // the name is read only when the code is not found
      {"<contenido codigo=\"X\" curso=\"C1\" nombre_val=\"Historia\"/><contenido codigo=\"L01\" "
       "curso=\"C2\"/>",
       "nombre_cas"},
  };
  // Castilian makes nombre_cas the name that is read. The third case lacks it and carries only
  // nombre_val.
  f.state.TextLanguage = kCastilian;
  for (const auto& c : cases) {
    f.LoadDoc(Centro(std::string("<contenidos>") + c.contents + "</contenidos>"));
    try {
      ConvertTeachingAssignments(f.run);
      ADD_FAILURE() << c.attribute;
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.attribute), std::string::npos) << message;
      EXPECT_NE(message.find("contenido"), std::string::npos) << message;
    }
  }
}

TEST_F(AssignmentsTest, NameAttributesAreNotNeededWhenTheCodeIsFound) {
  // Both codes are found, so neither name is read. The result is three C1 groups plus one C2
  // group, 4 rows.
  f.state.TextLanguage = kCastilian;
  EXPECT_EQ(Run("<contenido codigo=\"M01\" curso=\"C1\"/><contenido codigo=\"L01\" curso=\"C2\"/>")
                .size(),
            4u);
}

}  // namespace
}  // namespace tz::test

namespace tz::test {
namespace {

// A content whose code was given to a subject of another name got a row of its
// own under a fresh code; its classes go to that row, not to the first.
TEST(AssignmentsFreshCode, ContentFindsTheRowOfItsOwnName) {
  ImportFixture f;
  f.CreateTable(WorkTable::GruposT, {Group("1A", "1A", "C1")});
  f.CreateTable(WorkTable::AsigNomT, {Subject("M01", "Matemàtiques"_cp1252, "M01"),
                                      Subject("M011", "Música"_cp1252, "M01")});
  f.LoadDoc(Centro("<contenidos>" +
                   Content("M01", "C1", "Matemáticas"_cp1252, "Matemàtiques"_cp1252) +
                   Content("M01", "C1", "Música"_cp1252, "Música"_cp1252) + "</contenidos>"));
  ConvertTeachingAssignments(f.run);
  // Both subjects carry ABREV_ITACA M01, and both contents carry code M01. Each content's row
  // takes the subject whose name matches the content's name, giving CASIG "M01" and then "M011".
  EXPECT_EQ(Column(f.Rows(WorkTable::AsigT), "CASIG"), (std::vector<std::string>{"M01", "M011"}));
}

}  // namespace
}  // namespace tz::test
