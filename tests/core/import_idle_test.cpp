/*
 * Tests RemoveIdleGroupsAndTeachers, which trims GRUPOST and PROFT by the classes found in ASIGT.
 * The fixture seeds three groups and three teachers with OnlySelectedTemplate set, and Run writes
 * the given classes and queues the reply to the question. The step does nothing while every
 * template was taken. When every group has a class, teachers without rows go without a question.
 * Otherwise it asks, and a yes removes the idle groups and teachers but keeps teachers that have a
 * task row.
 */
#include <gtest/gtest.h>

#include <string>

#include "import/Questions.h"
#include "import/Steps.h"
#include "support/ImportFixture.h"

namespace tz::test {
namespace {

Row ClassRow(const std::string& group, const std::string& teacher) {
  return {{"CASIG", "MAT"}, {"CGRUP", group}, {"CPROF", teacher}, {"HORAS", "1"}};
}
// A task row has no CGRUP, so it keeps its teacher busy without keeping any group.
Row TaskRow(const std::string& teacher) {
  return {{"CASIG", "*GUA"}, {"CPROF", teacher}, {"HORAS", "1"}, {"CTAREA", "*GUA"}};
}

struct IdleTest : ::testing::Test {
  ImportFixture f;

  void SetUp() override {
    f.run.OnlySelectedTemplate = true;
    f.CreateTable(WorkTable::GruposT, {{{"ABREV", "1A"}}, {{"ABREV", "1B"}}, {{"ABREV", "2A"}}});
    f.CreateTable(WorkTable::ProfT, {{{"ABREV", "PA"}}, {{"ABREV", "PB"}}, {{"ABREV", "PC"}}});
  }

  // Runs the step; `answer` is the reply to a question, if one is asked.
  void Run(const std::vector<Row>& classes, bool answer = false) {
    f.CreateTable(WorkTable::AsigT, classes);
    f.ui.confirmations.push_back(answer);
    RemoveIdleGroupsAndTeachers(f.run);
  }
  std::vector<std::string> Groups() const { return Column(f.Rows(WorkTable::GruposT), "ABREV"); }
  std::vector<std::string> Teachers() const { return Column(f.Rows(WorkTable::ProfT), "ABREV"); }
};

using Codes = std::vector<std::string>;

TEST_F(IdleTest, NothingHappensWhileEveryTemplateWasTaken) {
  f.run.OnlySelectedTemplate = false;
  Run({ClassRow("1A", "PA")}, true);
  EXPECT_TRUE(f.ui.questions.empty());
  EXPECT_EQ(Groups(), (Codes{"1A", "1B", "2A"}));
  EXPECT_EQ(Teachers(), (Codes{"PA", "PB", "PC"}));
}

TEST_F(IdleTest, IdleTeachersAloneGoWithoutAsking) {
  Run({ClassRow("1A", "PA"), ClassRow("1B", "PA"), ClassRow("2A", "PB")});
  EXPECT_TRUE(f.ui.questions.empty());
  EXPECT_EQ(Groups(), (Codes{"1A", "1B", "2A"}));
  EXPECT_EQ(Teachers(), (Codes{"PA", "PB"}));
}

// A no keeps idle teachers as well as idle groups, whereas with no idle group the idle teachers go
// anyway.
TEST_F(IdleTest, AnswerNoKeepsEveryGroupAndTeacher) {
  Run({ClassRow("1A", "PA")}, false);
  ASSERT_EQ(f.ui.questions.size(), 1u);
  EXPECT_EQ(f.ui.questions[0], kIdleRemovalQuestion);
  EXPECT_EQ(f.ui.asked, (std::vector<Question>{Question::IdleRemoval}));
  EXPECT_EQ(Groups(), (Codes{"1A", "1B", "2A"}));
  EXPECT_EQ(Teachers(), (Codes{"PA", "PB", "PC"}));
}

TEST_F(IdleTest, AnswerYesRemovesIdleGroupsAndTeachersButNotTaskTeachers) {
  Run({ClassRow("1B", "PA"), TaskRow("PC")}, true);
  EXPECT_EQ(f.ui.questions.size(), 1u);
  EXPECT_EQ(Groups(), (Codes{"1B"}));
  EXPECT_EQ(Teachers(), (Codes{"PA", "PC"}));
  DbfTable t = f.tables.Open(WorkTable::GruposT, OpenMode::Shared);  // packed: no deleted rows left
  t.First();
  EXPECT_EQ(t.RecNo(), 1);
}

// 1a does not match 1A, so 1A counts as idle and is removed.
TEST_F(IdleTest, GroupCodesAreComparedWithLetterCase) {
  Run({ClassRow("1a", "PA"), ClassRow("1B", "PB"), ClassRow("2A", "PC")}, true);
  EXPECT_EQ(f.ui.questions.size(), 1u);
  EXPECT_EQ(Groups(), (Codes{"1B", "2A"}));
}

// With no classes at all, every group and teacher is idle, and all of them go after a yes.
TEST_F(IdleTest, EmptyClassesRemoveEverythingAfterAsking) {
  Run({}, true);
  EXPECT_EQ(f.ui.questions.size(), 1u);
  EXPECT_TRUE(Groups().empty());
  EXPECT_TRUE(Teachers().empty());
}

TEST(IdleQuestion, TextByteForByte) {
  const std::string expected =
      "                       !!! I M P O R T A N T E !!!                         \r\n"
      "Existen Grupos de Clase y Profesores que NO tienen Clases en esta Plantilla.\r\n"
      "Tanto, QUITAR como DEJAR estos Grupos y Profesores, No afectar\xE1 al Horario.\r\n"
      "\xBFQuieren quitar dichos Grupos y Profesores, del Horario que se va a Importar?.";
  EXPECT_EQ(kIdleRemovalQuestion, expected);
}

}  // namespace
}  // namespace tz::test
