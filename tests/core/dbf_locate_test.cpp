// Locate: first row in record order whose fields equal the values exactly,
// kept right by its index while rows are appended, edited, deleted and packed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "dbf/DbfLocateIndex.h"
#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

using test::TempDir;

class DbfLocate : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfTable::Create(dir_ / "K.DBF", {{"CODE", FieldType::Character, 4},
                                      {"NAME", FieldType::Character, 6},
                                      {"N", FieldType::Integer, 0}});
    t_.Open(dir_ / "K.DBF", OpenMode::Exclusive);
  }
  void Add(const std::string& code, const std::string& name, std::optional<int> n = std::nullopt) {
    t_.Append();
    t_.SetText("CODE", code);
    t_.SetText("NAME", name);
    if (n) t_.SetInt("N", *n);
    t_.Post();
  }
  TempDir dir_;
  DbfTable t_;
};

TEST_F(DbfLocate, FindsTheFirstExactMatchInRecordOrder) {
  Add("A", "uno", 1);
  Add("a", "dos", 2);
  Add("AB", "tres", 3);
  Add("A", "cuatro", -7);
  Add("A", "uno", 5);
  struct Case {
    const char* fields;
    std::vector<std::string> values;
    long recNo;  // 0 = not found
  };
  const std::vector<Case> cases = {
      {"CODE", {"A"}, 1},
      {"CODE", {"a"}, 2},  // letter case matters
      {"CODE", {"AB"}, 3},
      {"CODE", {"ABC"}, 0},  // whole values only
      {"CODE", {"A "}, 0},
      {"CODE", {""}, 0},
      {"CODE;NAME", {"A", "cuatro"}, 4},
      {"CODE;NAME", {"A", "uno"}, 1},
      {" NAME ; CODE", {"uno", "A"}, 1},
      {"code;name", {"A", "dos"}, 0},
      {"N", {"-7"}, 4},
      {"N", {"-7.0"}, 0},
      {"NAME;N", {"uno", "5"}, 5},
  };
  for (const Case& c : cases) {
    t_.First();
    const bool found = t_.Locate(c.fields, c.values);
    EXPECT_EQ(found, c.recNo != 0) << c.fields << " " << c.values[0];
    EXPECT_EQ(t_.RecNo(), found ? c.recNo : 1)
        << c.fields << " " << c.values[0];  // unchanged when not found
  }
}

TEST_F(DbfLocate, FindsValuesAsTheyWereCutToTheFieldWidth) {
  Add("ABCDEF", "x");
  EXPECT_FALSE(t_.Locate("CODE", {"ABCDEF"}));
  EXPECT_TRUE(t_.Locate("CODE", {"ABCD"}));
}

TEST_F(DbfLocate, FindsAPendingRowAndSkipsDeletedOnes) {
  Add("A", "x");
  Add("B", "y");
  t_.Append();
  t_.SetText("CODE", "C");
  ASSERT_TRUE(t_.Locate("CODE", {"C"}));
  EXPECT_EQ(t_.RecNo(), 3);
  ASSERT_TRUE(t_.Locate("CODE", {"A"}));
  t_.Delete();
  EXPECT_FALSE(t_.Locate("CODE", {"A"}));
}

TEST_F(DbfLocate, ValueCountMustMatchTheFields) {
  Add("A", "x");
  EXPECT_THROW((void)t_.Locate("CODE;NAME", {"A"}), Error);
  EXPECT_THROW((void)t_.Locate("CODE", {"A", "x"}), Error);
}

// The index keeps hashes, not keys: a row whose key only shares the hash is
// skipped when the owner does not confirm it, and deleted rows are forgotten.
TEST(DbfLocateIndex, ConfirmsEachCandidateAndForgetsGoneRows) {
  dbf::LocateIndex index;
  for (long record : {9L, 3L, 5L, 7L}) index.Add("key", record);
  const auto none = [](long) { return false; };
  EXPECT_EQ(index.FirstKept("key", none, [](long) { return true; }), 3);
  EXPECT_EQ(index.FirstKept("key", none, [](long r) { return r != 3; }), 5);
  EXPECT_EQ(index.FirstKept(
                "key", [](long r) { return r < 7; }, [](long) { return true; }),
            7);
  EXPECT_EQ(index.FirstKept("key", none, [](long) { return true; }), 7);  // 3 and 5 forgotten
  index.Remove("key", 7);
  EXPECT_EQ(index.FirstKept("key", none, [](long) { return true; }), 9);
  index.Remove("key", 9);
  EXPECT_EQ(index.FirstKept("key", none, [](long) { return true; }), -1);
  EXPECT_EQ(index.FirstKept("other", none, [](long) { return true; }), -1);
}

// Many keys sharing probe runs, added and removed at random, against a model.
TEST(DbfLocateIndex, AgreesWithAModelUnderRandomAddsAndRemoves) {
  dbf::LocateIndex index;
  std::map<std::string, std::set<long>> model;
  std::mt19937 random(11);
  const auto all = [](long) { return true; };
  const auto none = [](long) { return false; };
  for (int step = 0; step < 200000; ++step) {
    const std::string key = "k" + std::to_string(random() % 3000);
    const long record = static_cast<long>(random() % 4);
    if (random() % 2 != 0) {
      index.Add(key, record);
      model[key].insert(record);
    } else {
      index.Remove(key, record);
      model[key].erase(record);
    }
    const std::string probe = "k" + std::to_string(random() % 3000);
    const auto found = model.find(probe);
    const long want = found == model.end() || found->second.empty() ? -1 : *found->second.begin();
    ASSERT_EQ(index.FirstKept(probe, none, all), want) << "step " << step << ", key " << probe;
  }
}

// A model of the table checked against Locate after every kind of change.
// With few codes every code has many rows; with many, the code's index is
// nearly unique and answers the code-and-name lookups too until the rows per
// code grow, when those get an index of their own.
class DbfLocateModel : public DbfLocate, public ::testing::WithParamInterface<int> {};

TEST_P(DbfLocateModel, IndexAgreesWithAScanUnderRandomChanges) {
  const int codes = GetParam();
  struct Row {
    std::string code, name;
    bool deleted = false;
  };
  std::vector<Row> model;  // by record number - 1
  std::mt19937 random(7);
  const auto pick = [&](const char* letters) { return std::string(1, letters[random() % 3]); };
  const auto pickCode = [&] { return std::to_string(random() % static_cast<unsigned>(codes)); };
  const auto expected = [&](const std::string& code,
                            const std::optional<std::string>& name) -> long {
    for (std::size_t i = 0; i < model.size(); ++i)
      if (!model[i].deleted && model[i].code == code && (!name || model[i].name == *name))
        return static_cast<long>(i) + 1;
    return 0;
  };
  for (int step = 0; step < 4000; ++step) {
    const int op = static_cast<int>(random() % 20);
    if (op < 7) {
      Row row{pickCode(), pick("xyz")};
      Add(row.code, row.name);
      model.push_back(row);
    } else if (op < 11 && !t_.Eof()) {
      Row& row = model[static_cast<std::size_t>(t_.RecNo() - 1)];
      t_.Edit();
      if (random() % 2)
        t_.SetText("CODE", row.code = pickCode());
      else
        t_.SetText("NAME", row.name = pick("xyz"));
      if (random() % 2) t_.Post();  // otherwise the next Locate posts it
    } else if (op < 14 && !t_.Eof()) {
      model[static_cast<std::size_t>(t_.RecNo() - 1)].deleted = true;
      t_.Delete();
    } else if (op == 14) {
      ASSERT_NO_THROW(t_.Pack());
      std::erase_if(model, [](const Row& r) { return r.deleted; });
    } else {
      const std::string code = pickCode();
      const std::optional<std::string> name =
          random() % 2 ? std::optional<std::string>(pick("xyz")) : std::nullopt;
      const long before = t_.Eof() ? -1 : t_.RecNo();
      const bool found = !name          ? t_.Locate("CODE", {code})
                         : random() % 2 ? t_.Locate("CODE;NAME", {code, *name})
                                        : t_.Locate("NAME;CODE", {*name, code});
      const long want = expected(code, name);
      ASSERT_EQ(found, want != 0) << "step " << step;
      if (found) {
        ASSERT_EQ(t_.RecNo(), want) << "step " << step;
        ASSERT_EQ(t_.GetText("CODE"), code);
      } else if (before >= 0) {
        ASSERT_EQ(t_.RecNo(), before) << "step " << step;
      }
    }
    ASSERT_EQ(t_.RowCount(),
              std::count_if(model.begin(), model.end(), [](const Row& r) { return !r.deleted; }));
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, DbfLocateModel, ::testing::Values(3, 600));

}  // namespace
}  // namespace tz
