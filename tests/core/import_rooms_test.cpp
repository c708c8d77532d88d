/*
 * Tests ConvertRooms, which turns each aula element into an AULAT row whose ABREV is unique,
 * ignoring letter case (accented letters included), and at most ten characters long. A code that
 * is taken, or longer than ten characters, gets a number from 1 upward that skips taken codes. The
 * base is cut to eight characters when the number would not fit, and shorter still for three-digit
 * numbers. An empty code falls back on the first four characters of the room's name.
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

struct Room {
  std::string code, name;
};

std::string Aulas(const std::vector<Room>& rooms) {
  std::string xml = "<aulas>";
  for (const Room& r : rooms)
    xml += "<aula codigo=\"" + r.code + "\" nombre=\"" + r.name + "\" edificio=\"1\"/>";
  return xml + "</aulas>";
}

// Runs the step on a document holding only these rooms and returns the ABREV column in document
// order.
std::vector<std::string> ConvertedCodes(const std::vector<Room>& rooms) {
  ImportFixture f;
  f.LoadDoc(Centro(Aulas(rooms)));
  ConvertRooms(f.run);
  return Column(f.Rows(WorkTable::AulaT), "ABREV");
}

TEST(ConvertRooms, UniqueCodes) {
  struct Case {
    const char* what;
    std::vector<Room> rooms;
    std::vector<std::string> codes;
  };
  // Take ABCDEFGHI1 met a second time: adding 1 would make eleven characters, so the base is cut
  // to ABCDEFGH. Its 1 is already held by the first room, so the result is ABCDEFGH2.
  const std::vector<Case> cases = {
      {"letter case ignored", {{"A1", "Aula 1"}, {"a1", "Aula 2"}}, {"A1", "a11"}},
      {"accented letter case ignored",
       {{"ÁGORA"_cp1252, "x"}, {"ágora"_cp1252, "y"}},
       {"ÁGORA"_cp1252, "ágora1"_cp1252}},
      {"empty code takes the name's start",
       {{"", "Aula de música"_cp1252}, {"", "Aula de plástica"_cp1252}, {"", "Aula"}},
       {"Aula", "Aula1", "Aula2"}},
      {"empty code and name", {{"", ""}, {"", ""}, {"", ""}}, {"", "1", "2"}},
      {"short name", {{"", "Gim"}, {"B2", "x"}}, {"Gim", "B2"}},
      {"long unique code", {{"LABORATORIO1", "Lab"}, {"X", "x"}}, {"LABORATO1", "X"}},
      {"long codes sharing the start",
       {{"LABORATORIO1", "a"}, {"LABORATORIO2", "b"}},
       {"LABORATO1", "LABORATO2"}},
      {"duplicated ten characters",
       {{"ABCDEFGHIJ", "a"}, {"ABCDEFGHIJ", "b"}, {"ABCDEFGHIJ", "c"}},
       {"ABCDEFGHIJ", "ABCDEFGH1", "ABCDEFGH2"}},
      {"numbered code too long",
       {{"ABCDEFGHIJKL", "a"}, {"ABCDEFGHI1", "b"}, {"ABCDEFGHI1", "c"}},
       {"ABCDEFGH1", "ABCDEFGHI1", "ABCDEFGH2"}},
      {"duplicated code", {{"B", "a"}, {"B1", "b"}, {"B", "c"}}, {"B", "B1", "B2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertedCodes(c.rooms), c.codes) << c.what;
}

// Past 99 numbers a code of 8 characters plus the number no longer fits the
// field: it would be cut into the code of the tenth room.
TEST(ConvertRooms, HundredsOfRoomsSharingTheStartStayUnique) {
  const std::vector<std::string> codes =
      ConvertedCodes(std::vector<Room>(120, Room{"LABORATORIO", "Laboratorio"}));
  ASSERT_EQ(codes.size(), 120u);
  EXPECT_EQ(codes[0], "LABORATO1");
  EXPECT_EQ(codes[98], "LABORATO99");
  EXPECT_EQ(codes[99], "LABORAT100");
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
  for (const std::string& code : codes) EXPECT_LE(code.size(), 10u) << code;
}

TEST(ConvertRooms, RowFields) {
  ImportFixture f;
  // Every element has edificio 1, yet EDIFICIO stays empty below.
  f.LoadDoc(Centro(Aulas({{" A1 ", "  Aula de música "_cp1252},
                          {"LABORATORIO12", std::string(100, 'n')},
                          {"", "Gimnasio"}})));

  ConvertRooms(f.run);

  const auto rows = f.Rows(WorkTable::AulaT);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at("ABREV"), "A1");
  EXPECT_EQ(rows[0].at("NOMBRE"), "Aula de música"_cp1252);
  EXPECT_EQ(rows[0].at("ABREV_ITACA"), "A1");
  EXPECT_EQ(rows[1].at("ABREV"), "LABORATO1");
  // ABREV_ITACA keeps the trimmed code cut to ten characters without numbering. For an empty code
  // it stays empty rather than taking the name.
  EXPECT_EQ(rows[1].at("ABREV_ITACA"), "LABORATORI");
  // The name is cut to 80 characters.
  EXPECT_EQ(rows[1].at("NOMBRE"), std::string(80, 'n'));
  EXPECT_EQ(rows[2].at("ABREV"), "Gimn");
  EXPECT_EQ(rows[2].at("ABREV_ITACA"), "");
  for (const auto& row : rows) {
    EXPECT_EQ(row.at("EDIFICIO"), "");
    EXPECT_EQ(row.at("MAXALUM"), "");
    EXPECT_EQ(row.at("DEPCENTRO"), "");
  }
}

TEST(ConvertRooms, EveryRoomCountsEvenASingleOne) {
  struct Case {
    std::string collection;
    std::size_t rows;
  };
  // One room, an empty collection and no collection at all: AULAT is created each time.
  for (const Case& c : {Case{Aulas({{"A1", "Aula 1"}}), 1}, Case{Aulas({}), 0}, Case{"", 0}}) {
    ImportFixture f;
    f.LoadDoc(Centro(c.collection));
    ConvertRooms(f.run);
    EXPECT_TRUE(f.tables.Exists(WorkTable::AulaT));
    EXPECT_EQ(f.Rows(WorkTable::AulaT).size(), c.rows) << c.collection;
  }
}

TEST(ConvertRooms, MissingAttributeNamesElementAndAttribute) {
  ImportFixture f;
  // The second aula lacks nombre, so the message must name both the element and the attribute.
  f.LoadDoc(Centro("<aulas><aula codigo=\"A1\" nombre=\"x\"/><aula codigo=\"A2\"/></aulas>"));
  try {
    ConvertRooms(f.run);
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("aula"), std::string::npos) << message;
    EXPECT_NE(message.find("nombre"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace tz
