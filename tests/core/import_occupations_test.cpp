/*
 * Tests ConvertOccupations, which appends one task row to ASIGNOMT per ocupacion element, after
 * the subject rows. It uses run.UsedSubjectCodes and run.SeenSubjectNames: a name already seen,
 * whether a subject's or an earlier occupation's, is skipped. Each task code is made unique
 * against the codes in use, and the step empties both lists at the end. A task code is an asterisk
 * plus the last three characters of the occupation code, with a letter replacing the last one, or
 * added, when that code is taken.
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

struct Occupation {
  std::string code, valencian, castilian;
};

std::string Ocupaciones(const std::vector<Occupation>& occupations) {
  std::string xml = "<ocupaciones>";
  for (const Occupation& o : occupations)
    xml += "<ocupacion codigo=\"" + o.code + "\" nombre_val=\"" + o.valencian + "\" nombre_cas=\"" +
           o.castilian + "\"/>";
  return xml + "</ocupaciones>";
}

// ASIGNOMT as ConvertSubjects leaves it: one subject, Tutoria, and its lists.
std::vector<Row> Convert(ImportFixture& f, const std::vector<Occupation>& occupations) {
  f.CreateTable(WorkTable::AsigNomT, {{{"COD", "TUT"},
                                       {"NOMBRE", "Tutoria"},
                                       {"ESTAREA", "F"},
                                       {"DENIVEL", "ESO"},
                                       {"ABREV_ITACA", "TUT"}}});
  // The lists hold the subject's code and name as ConvertSubjects would leave them, so occupations
  // can collide with TUT or Tutoria.
  f.run.UsedSubjectCodes = {"TUT"};
  f.run.SeenSubjectNames = {"Tutoria"};
  f.LoadDoc(Centro(Ocupaciones(occupations)));
  ConvertOccupations(f.run);
  return f.Rows(WorkTable::AsigNomT);
}

// Both language names are the same, so the result does not depend on the text language.
Occupation Named(const std::string& code, const std::string& name) { return {code, name, name}; }

TEST(ConvertOccupations, TaskCodes) {
  struct Case {
    const char* what;
    std::vector<Occupation> occupations;
    std::vector<std::string> codes;  // COD of the rows after the subject's
  };
  // 12345 and 99345 both end in 345, so the second gets *34A; 345 then finds *345 and *34A taken
  // and gets *34B. A code shorter than three characters gets the letter appended instead: *7
  // becomes *7A, and an empty code gives * and then *A.
  const std::vector<Case> cases = {
      {"last three characters, then letters",
       {Named("12345", "Guàrdia"_cp1252), Named("99345", "Biblioteca"), Named("345", "Pati")},
       {"*345", "*34A", "*34B"}},
      {"short codes",
       {Named("7", "Guàrdia"_cp1252), Named("17", "Pati"), Named("x7", "Reunió"_cp1252)},
       {"*7", "*17", "*x7"}},
      {"short code taken", {Named("7", "Guàrdia"_cp1252), Named("7", "Pati")}, {"*7", "*7A"}},
      {"empty code", {Named("", "Guàrdia"_cp1252), Named("", "Pati")}, {"*", "*A"}},
      {"letter after a taken letter",
       {Named("345", "A"), Named("34A", "B"), Named("345", "C")},
       {"*345", "*34A", "*34B"}},
      {"named like a subject: skipped",
       {Named("1", "Tutoria"), Named("2", "Guàrdia"_cp1252)},
       {"*2"}},
      {"names compare with letter case",
       {Named("1", "TUTORIA"), Named("2", "Guàrdia"_cp1252)},
       {"*1", "*2"}},
      {"same name twice: the first",
       {Named("1", "Guàrdia"_cp1252), Named("2", "Guàrdia"_cp1252)},
       {"*1"}},
  };
  for (const Case& c : cases) {
    ImportFixture f;
    const auto rows = Convert(f, c.occupations);
    std::vector<std::string> expected = {"TUT"};  // the subject row stays first and untouched
    expected.insert(expected.end(), c.codes.begin(), c.codes.end());
    EXPECT_EQ(Column(rows, "COD"), expected) << c.what;
  }
}

TEST(ConvertOccupations, TaskCodeTakenBySubject) {
  ImportFixture f;
  f.CreateTable(WorkTable::AsigNomT, {});
  // A subject already holding *345 pushes the first occupation to *34A.
  f.run.UsedSubjectCodes = {"*345"};
  f.LoadDoc(Centro(Ocupaciones({Named("12345", "Guàrdia"_cp1252), Named("1", "Pati")})));
  ConvertOccupations(f.run);
  EXPECT_EQ(Column(f.Rows(WorkTable::AsigNomT), "COD"), (std::vector<std::string>{"*34A", "*1"}));
}

TEST(ConvertOccupations, RowFields) {
  ImportFixture f;
  const auto rows =
      Convert(f, {{" 12345678901234 ", " Guàrdia de pati "_cp1252, "Guardia de patio"},
                  {"55", "Informàtica"_cp1252, "Informática"_cp1252}});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at("DENIVEL"), "ESO");
  EXPECT_EQ(rows[0].at("ESTAREA"), "F");
  const Row& task = rows[1];
  EXPECT_EQ(task.at("COD"), "*234");
  EXPECT_EQ(task.at("CODLARGO"), "GP");
  EXPECT_EQ(task.at("NOMBRE"), "Guàrdia de pati"_cp1252);
  EXPECT_EQ(task.at("CODTAREA"), "123456789012");
  EXPECT_EQ(task.at("ABREV_ITACA"), "1234567890");
  EXPECT_EQ(task.at("ESTAREA"), "T");
  EXPECT_EQ(task.at("MATERIA"), "");
  EXPECT_EQ(task.at("DENIVEL"), "");
  EXPECT_EQ(task.at("DECURSO"), "");
  // A one-word name is upper-cased to ten characters, with the accented à left as it is.
  EXPECT_EQ(rows[2].at("CODLARGO"), "INFORMàTIC"_cp1252);
}

TEST(ConvertOccupations, NamesInTheTextLanguage) {
  ImportFixture f;
  // In Castilian the second name is Tutoría, which differs from the subject's Tutoria, so that
  // occupation is kept. Its Valencian name would have been skipped.
  f.state.TextLanguage = "CASTELLANO";
  const auto rows =
      Convert(f, {{"1", "Guàrdia"_cp1252, "Guardia"}, {"2", "Tutoria", "Tutoría"_cp1252}});
  EXPECT_EQ(Column(rows, "NOMBRE"),
            (std::vector<std::string>{"Tutoria", "Guardia", "Tutoría"_cp1252}));
}

TEST(ConvertOccupations, ReleasesTheListsAtTheEnd) {
  for (size_t count : {0u, 1u, 3u}) {
    ImportFixture f;
    // Identical occupations share one name, so only the first adds a row. With none, only TUT
    // remains.
    const auto rows = Convert(f, std::vector<Occupation>(count, Named("1", "Guàrdia"_cp1252)));
    EXPECT_EQ(rows.size(), count >= 1 ? 2u : 1u) << count;  // a single element adds its row
    EXPECT_TRUE(f.run.UsedSubjectCodes.empty()) << count;
    EXPECT_TRUE(f.run.SeenSubjectNames.empty()) << count;
  }
}

TEST(ConvertOccupations, NoFreeTaskCodeLeftIsAnError) {
  ImportFixture f;
  f.CreateTable(WorkTable::AsigNomT, {});
  f.run.UsedSubjectCodes = {"*345"};
  // Marks every letter from A up to byte 0xFF after *34 as taken, besides *345, so no code is free
  // for 12345. The error must name that occupation code.
  for (int c = 'A'; c <= 0xFF; ++c) f.run.UsedSubjectCodes.insert(std::string("*34") + char(c));
  f.LoadDoc(Centro(Ocupaciones({Named("12345", "Guàrdia"_cp1252), Named("1", "Pati")})));
  try {
    ConvertOccupations(f.run);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("12345"), std::string::npos) << e.what();
  }
}

TEST(ConvertOccupations, MissingAttributeNamesElementAndAttribute) {
  ImportFixture f;
  f.CreateTable(WorkTable::AsigNomT, {});
  // The first element lacks nombre_cas yet passes, since only the name in the text language is
  // read. The second element lacks codigo.
  f.LoadDoc(
      Centro("<ocupaciones><ocupacion codigo=\"1\" nombre_val=\"A\"/>"
             "<ocupacion nombre_val=\"B\"/></ocupaciones>"));
  try {
    ConvertOccupations(f.run);
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("ocupacion"), std::string::npos) << message;
    EXPECT_NE(message.find("codigo"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace tz
