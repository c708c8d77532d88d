/*
 * Tests ConvertTeachers, which writes a PROFT row per docente element. NOMBRE joins the trimmed
 * parts as surname1 surname2, name. ABREV takes their initials, and a taken code is numbered from
 * 1 without leading zeros, ignoring letter case. Document, joining date and teaching are kept as
 * trimmed text cut to their field widths, and rows written before a failing element remain.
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

struct Teacher {
  std::string surname1, surname2, name;
  // Defaults let most cases set only the three name parts.
  std::string document = "00000000A";
  std::string joined = "01/09/2001";
  std::string teaching = "ESO";
};

std::string Docentes(const std::vector<Teacher>& teachers) {
  std::string xml = "<docentes>";
  for (const Teacher& t : teachers)
    xml += "<docente apellido1=\"" + t.surname1 + "\" apellido2=\"" + t.surname2 + "\" nombre=\"" +
           t.name + "\" documento=\"" + t.document + "\" fecha_ingreso=\"" + t.joined +
           "\" ensenanza=\"" + t.teaching + "\"/>";
  return xml + "</docentes>";
}

TEST(ConvertTeachers, NamesAndCodesFromInitials) {
  struct Case {
    Teacher teacher;
    const char* fullName;
    const char* code;
  };
  // An empty part adds no initial, so García, an empty surname and Ana give GA, and three empty
  // parts give an empty code and then 1. gla2 and áre1 show that taken codes are compared without
  // letter case, accented letters included.
  const std::vector<Case> cases = {
      {{"García"_cp1252, "López"_cp1252, "Ana"}, "García López, Ana"_cp1252, "GLA"},
      {{"Gómez"_cp1252, "Lara", "Andrés"_cp1252}, "Gómez Lara, Andrés"_cp1252, "GLA1"},
      {{"gil", "lópez"_cp1252, "alba"},
       "gil lópez, alba"_cp1252,
       "gla2"},  // letter case is ignored
      {{"García"_cp1252, "", "Ana"}, "García , Ana"_cp1252, "GA"},
      {{"", "", ""}, " ,", ""},  // " , " as read back: trailing blanks are padding
      {{"", "", ""}, " ,", "1"},
      {{"Álvarez"_cp1252, "Ruiz", "Eva"}, "Álvarez Ruiz, Eva"_cp1252, "ÁRE"_cp1252},
      {{"álvarez"_cp1252, "ruiz", "eva"},
       "álvarez ruiz, eva"_cp1252,
       "áre1"_cp1252},  // accented letters too
      {{"  Pérez "_cp1252, " Mas", "Rosa  "}, "Pérez Mas, Rosa"_cp1252, "PMR"},
  };
  std::vector<Teacher> teachers;
  for (const Case& c : cases) teachers.push_back(c.teacher);
  ImportFixture f;
  f.LoadDoc(Centro(Docentes(teachers)));

  ConvertTeachers(f.run);

  const auto rows = f.Rows(WorkTable::ProfT);
  ASSERT_EQ(rows.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(rows[i].at("NOMBRE"), cases[i].fullName) << i;
    EXPECT_EQ(rows[i].at("ABREV"), cases[i].code) << i;
  }
}

TEST(ConvertTeachers, NumbersWithoutLeadingZeros) {
  ImportFixture f;
  f.LoadDoc(
      Centro(Docentes(std::vector<Teacher>(12, Teacher{"García"_cp1252, "López"_cp1252, "Ana"}))));

  ConvertTeachers(f.run);

  const auto codes = Column(f.Rows(WorkTable::ProfT), "ABREV");
  ASSERT_EQ(codes.size(), 12u);
  EXPECT_EQ(codes[0], "GLA");
  EXPECT_EQ(codes[1], "GLA1");
  EXPECT_EQ(codes[10], "GLA10");
  EXPECT_EQ(codes[11], "GLA11");
}

TEST(ConvertTeachers, KeepsDocumentDateAndTeachingAsText) {
  ImportFixture f;
  f.LoadDoc(Centro(Docentes(
      {{"García"_cp1252, "López"_cp1252, "Ana", " 12345678Z ", "2001-09-01T00:00:00", "ESO"},
       {"Pérez"_cp1252, "Mas", "Rosa", "X1234567L", "1/9/2001", "BACHILLER"}})));

  ConvertTeachers(f.run);

  const auto rows = f.Rows(WorkTable::ProfT);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("DNI"), "12345678Z");
  EXPECT_EQ(rows[0].at("F_TOMAPOS"), "2001-09-01");  // cut to the field, not parsed
  EXPECT_EQ(rows[0].at("ENSENANZA"), "ESO");
  EXPECT_EQ(rows[1].at("F_TOMAPOS"), "1/9/2001");
  // BACHILLER is cut to five characters.
  EXPECT_EQ(rows[1].at("ENSENANZA"), "BACHI");
  // Fields with no source attribute stay empty.
  EXPECT_EQ(rows[1].at("DEPART"), "");
  EXPECT_EQ(rows[1].at("X_EMPLEADO"), "");
}

TEST(ConvertTeachers, EveryTeacherCountsEvenASingleOne) {
  struct Case {
    std::string collection;
    std::size_t rows;
  };
  // One teacher, an empty collection and no collection at all: PROFT exists each time, with the
  // matching number of rows.
  for (const Case& c : {Case{Docentes({{"García"_cp1252, "López"_cp1252, "Ana"}}), 1},
                        Case{Docentes({}), 0}, Case{"", 0}}) {
    ImportFixture f;
    f.LoadDoc(Centro(c.collection));
    ConvertTeachers(f.run);
    EXPECT_TRUE(f.tables.Exists(WorkTable::ProfT));
    EXPECT_EQ(f.Rows(WorkTable::ProfT).size(), c.rows) << c.collection;
  }
}

TEST(ConvertTeachers, MissingAttributeNamesElementAndAttribute) {
  ImportFixture f;
  // Only the second docente lacks apellido2, so the first is converted before the step throws.
  f.LoadDoc(
      Centro("<docentes>"
             "<docente apellido1=\"García\" apellido2=\"López\" nombre=\"Ana\" documento=\"1\" "
             "fecha_ingreso=\"\" ensenanza=\"\"/>"
             "<docente apellido1=\"Pérez\" nombre=\"Rosa\" documento=\"2\" "
             "fecha_ingreso=\"\" ensenanza=\"\"/>"
             "</docentes>"_cp1252));
  try {
    ConvertTeachers(f.run);
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("docente"), std::string::npos) << message;
    EXPECT_NE(message.find("apellido2"), std::string::npos) << message;
  }
  EXPECT_EQ(f.Rows(WorkTable::ProfT).size(), 1u);  // rows posted before stay
}

}  // namespace
}  // namespace tz
