// Table opens exclude each other through OS file locks, in this process and across processes.
#include <gtest/gtest.h>

#include "dbf/DbfTable.h"
#include "text/Error.h"
#include "os/FileLock.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

using test::TempDir;

// Opens a fresh local table and returns the error text, or the empty string when the open
// succeeds.
std::string OpenError(const std::filesystem::path& file, OpenMode mode) {
  DbfTable t;
  try {
    t.Open(file, mode);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// What Pack threw, or the empty text when it did its work.
std::string PackError(DbfTable& t) {
  try {
    t.Pack();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// Each test starts from a fresh directory holding a one-field table.
class DbfLock : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_ / "L.DBF";
    DbfTable::Create(file_, {{"A", FieldType::Character, 2}});
  }
  TempDir dir_;
  std::filesystem::path file_;
};

TEST_F(DbfLock, SharedOpensCoexistAndExcludeAnExclusiveOne) {
  DbfTable a, b;
  a.Open(file_, OpenMode::Shared);
  b.Open(file_, OpenMode::Shared);
  // An open held in this same process is reported with the same message as one held by another
  // program.
  EXPECT_EQ(OpenError(file_, OpenMode::Exclusive), HeldByAnotherProgramMessage(file_));
  a.Close();
  EXPECT_EQ(OpenError(file_, OpenMode::Exclusive), HeldByAnotherProgramMessage(file_));
  b.Close();
  EXPECT_EQ(OpenError(file_, OpenMode::Exclusive), "");
}

TEST_F(DbfLock, ExclusiveOpenExcludesEveryOther) {
  DbfTable a;
  a.Open(file_, OpenMode::Exclusive);
  EXPECT_EQ(OpenError(file_, OpenMode::Shared), HeldByAnotherProgramMessage(file_));
  EXPECT_EQ(OpenError(file_, OpenMode::Exclusive), HeldByAnotherProgramMessage(file_));
  a.Close();
  EXPECT_EQ(OpenError(file_, OpenMode::Shared), "");
}

// The helper holds the file from a separate process; a shared hold still lets shared opens in.
TEST_F(DbfLock, AnotherProcessHoldingTheFileBlocksExclusiveOpens) {
  {
    test::HeldByAnotherProcess other(file_, /*exclusive=*/false);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(OpenError(file_, OpenMode::Shared), "");
    EXPECT_EQ(OpenError(file_, OpenMode::Exclusive), HeldByAnotherProgramMessage(file_));
  }
  {
    test::HeldByAnotherProcess other(file_, /*exclusive=*/true);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(OpenError(file_, OpenMode::Shared), HeldByAnotherProgramMessage(file_));
  }
  EXPECT_EQ(OpenError(file_, OpenMode::Exclusive), "");
}

// Three rows with the first one deleted, so Pack has real work to do while another process holds
// the file.
TEST_F(DbfLock, PackFailsWhileAnotherHolderExistsAndRestoresTheSharedLock) {
  DbfTable t;
  t.Open(file_, OpenMode::Shared);
  for (const char* v : {"a", "b", "c"}) {
    t.Append();
    t.SetText("A", v);
    t.Post();
  }
  t.First();
  t.Delete();
  {
    test::HeldByAnotherProcess other(file_, /*exclusive=*/false);
    ASSERT_TRUE(other.held());
    // The refused Pack leaves the two live rows in place.
    EXPECT_EQ(PackError(t), HeldByAnotherProgramMessage(file_));
    EXPECT_EQ(t.RowCount(), 2);
    t.Append();  // the table stays usable
    t.SetText("A", "d");
    t.Post();
  }
  EXPECT_EQ(PackError(t), "");
  EXPECT_EQ(test::ReadRows(file_).size(), 3u);  // a shared reader gets in: the lock is shared again
  // The table still holds its shared lock after packing, so an exclusive open is refused.
  EXPECT_EQ(OpenError(file_, OpenMode::Exclusive), HeldByAnotherProgramMessage(file_));
  t.Close();
  // Rows b, c and d remain after closing.
  EXPECT_EQ(test::ReadRows(file_).size(), 3u);
}

TEST_F(DbfLock, PackOfAnExclusiveOpenKeepsItExclusive) {
  DbfTable t;
  t.Open(file_, OpenMode::Exclusive);
  t.Append();
  t.Post();
  t.Delete();
  EXPECT_EQ(PackError(t), "");
  // After packing, the table still holds its lock exclusively, so a shared open is refused.
  EXPECT_EQ(OpenError(file_, OpenMode::Shared), HeldByAnotherProgramMessage(file_));
}

TEST_F(DbfLock, PackKeepsRowsAnotherOpenAppended) {
  DbfTable a, b;
  a.Open(file_, OpenMode::Shared);
  b.Open(file_, OpenMode::Shared);
  a.Append();
  a.SetText("A", "x");
  a.Post();
  b.Append();
  b.SetText("A", "y");
  b.Post();
  b.Close();
  a.First();
  a.Delete();
  // Row "y" was posted through the other open; the pack must keep it and drop only the deleted
  // "x".
  EXPECT_EQ(PackError(a), "");
  a.Close();
  const auto rows = test::ReadRows(file_);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("A"), "y");
}

TEST_F(DbfLock, ReadOnlyFileOpensButRefusesWrites) {
  // Root ignores file permissions, so the check is skipped there.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes to read-only files";
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read);
  DbfTable t;
  t.Open(file_, OpenMode::Shared);
  // The read-only file opens, but the first change is refused.
  EXPECT_THROW(t.Append(), Error);
}

}  // namespace
}  // namespace tz
