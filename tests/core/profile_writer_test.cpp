/*
 * Checks how a ZarboWin profile value is set, first as pure text through WithProfileValue and then
 * on disk through WriteProfileInt. The text cases show that only the key's value changes, while
 * line ends, other sections, comments, a byte order mark and the file's own letter case stay. A
 * missing key goes after the section's last key and a missing section goes at the end. The file
 * tests show that the write creates, replaces and keeps the rest byte for byte, with no extra file
 * left beside it. Where the file cannot be written, the error names the path and the reason, and
 * the folder is left exactly as it was.
 */
#include "zarbowin/ProfileWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "os/PathText.h"
#include "support/TestSupport.h"
#include "text/Error.h"

namespace tz {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// One text case: a name for the test, the profile before, and what it must become.
struct ProfileCase {
  const char* name;
  std::string before;
  std::string after;  // with Transformado = -1
};

class ProfileValueTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileValueTest, ChangesOnlyTheKeysValue) {
  const ProfileCase& c = GetParam();
  EXPECT_EQ(WithProfileValue(c.before, "Transformadores", "Transformado", "-1"), c.after);
}

// Each case sets Transformado to -1 in Transformadores. A new line takes the line end the file
// already uses, or CRLF when there is none to copy, as in MissingFile. Trailing spaces after an
// old value are dropped. A key behind a semicolon or in another section is not the key.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileValueTest,
    ::testing::Values(
        ProfileCase{"MissingFile", "", "[Transformadores]\r\nTransformado=-1\r\n"},
        ProfileCase{"SectionsBeforeAndAfterCrlf",
                    "; ZarboWin\r\n[General]\r\nRuta=C:\\ZTEMP\r\n\r\n[Transformadores]\r\n"
                    "Otro=7\r\nTransformado=1\r\nUltimo=x\r\n\r\n[Ventana]\r\nAncho=640\r\n",
                    "; ZarboWin\r\n[General]\r\nRuta=C:\\ZTEMP\r\n\r\n[Transformadores]\r\n"
                    "Otro=7\r\nTransformado=-1\r\nUltimo=x\r\n\r\n[Ventana]\r\nAncho=640\r\n"},
        ProfileCase{"LfFile", "[General]\nA=1\n[Transformadores]\nTransformado=0\n[Z]\nB=2\n",
                    "[General]\nA=1\n[Transformadores]\nTransformado=-1\n[Z]\nB=2\n"},
        ProfileCase{"KeyAndSectionInOtherCase", "[TRANSFORMADORES]\r\ntransformado = 1   \r\n",
                    "[TRANSFORMADORES]\r\ntransformado = -1\r\n"},
        ProfileCase{
            "KeyMissingGoesAfterTheSectionsLastKey",
            "[Transformadores]\r\nOtro=7\r\n\r\n[Ventana]\r\nAncho=640\r\n",
            "[Transformadores]\r\nOtro=7\r\nTransformado=-1\r\n\r\n[Ventana]\r\nAncho=640\r\n"},
        ProfileCase{"KeyMissingInLastSectionWithoutFinalLineEnd",
                    "[General]\nA=1\n[Transformadores]\nOtro=7",
                    "[General]\nA=1\n[Transformadores]\nOtro=7\nTransformado=-1\n"},
        ProfileCase{"SectionMissingLf", "[General]\nA=1\n",
                    "[General]\nA=1\n[Transformadores]\nTransformado=-1\n"},
        ProfileCase{"SectionMissingNoFinalLineEnd", "[General]\r\nA=1",
                    "[General]\r\nA=1\r\n[Transformadores]\r\nTransformado=-1\r\n"},
        ProfileCase{"SameKeyInAnotherSectionUntouched",
                    "[Otra]\nTransformado=5\n[Transformadores]\nTransformado=1\n",
                    "[Otra]\nTransformado=5\n[Transformadores]\nTransformado=-1\n"},
        ProfileCase{"CommentedKeyIsNotTheKey", "[Transformadores]\n;Transformado=3\n",
                    "[Transformadores]\n;Transformado=3\nTransformado=-1\n"},
        ProfileCase{"ByteOrderMarkBeforeSection",
                    "\xEF\xBB\xBF[Transformadores]\r\nTransformado=1\r\n",
                    "\xEF\xBB\xBF[Transformadores]\r\nTransformado=-1\r\n"},
        ProfileCase{"EmptyValue", "[Transformadores]\nTransformado=\n",
                    "[Transformadores]\nTransformado=-1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second call replaces the value rather than adding a line. The folder then holds only the
// profile, so no temporary or backup file is left behind.
TEST(WriteProfileInt, CreatesTheFileAndThenReplacesTheValue) {
  TempDir dir;
  const auto ini = dir / "Zarbowin.ini";
  WriteProfileInt(ini, "Transformadores", "Transformado", 0);
  EXPECT_EQ(ReadFile(ini), "[Transformadores]\r\nTransformado=0\r\n");
  WriteProfileInt(ini, "Transformadores", "Transformado", 1);
  EXPECT_EQ(ReadFile(ini), "[Transformadores]\r\nTransformado=1\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Bytes outside ASCII, like the \xE9 of Z, come back unchanged, and LF line ends stay LF.
TEST(WriteProfileInt, KeepsTheRestOfAnExistingFile) {
  TempDir dir;
  const auto ini = dir / "Zarbowin.ini";
  WriteFile(ini, "[Ventana]\nAncho=640\n[Transformadores]\nTransformado=1\nZ=\xE9\n");
  WriteProfileInt(ini, "Transformadores", "Transformado", -1);
  EXPECT_EQ(ReadFile(ini), "[Ventana]\nAncho=640\n[Transformadores]\nTransformado=-1\nZ=\xE9\n");
}

// A read-only file that already holds the value is what ZarboWin must read:
// nothing to write, nothing to say.
TEST(WriteProfileInt, ReadOnlyFileHoldingTheValueIsNoFailure) {
  TempDir dir;
  const auto ini = dir / "Zarbowin.ini";
  WriteFile(ini, "[Transformadores]\r\nTransformado=1\r\n");
  // Read-only for everyone. The write bit is given back at the end so the temporary folder can be
  // removed.
  fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_NO_THROW(WriteProfileInt(ini, "Transformadores", "Transformado", 1));
  fs::permissions(ini, fs::perms::owner_write, fs::perm_options::add);
}

// Where the file cannot be written: the message names it and the reason, and
// what was there stays byte for byte.
struct UnwritableCase {
  const char* name;
  // Makes `ini` unwritable inside `dir`; returns the path to write.
  std::function<fs::path(const fs::path& dir)> arrange;
  // The reason text expected after the colon in the error message.
  const char* reason;
};

class UnwritableProfileTest : public ::testing::TestWithParam<UnwritableCase> {};

// The same unwritable place is tried twice, once with a custom message start and once with the
// default one, so both forms are checked. A snapshot of the whole folder is compared before and
// after.
TEST_P(UnwritableProfileTest, SaysWhyAndLeavesEverythingAsItWas) {
  const UnwritableCase& c = GetParam();
  TempDir dir;
  const fs::path ini = c.arrange(dir.path());
  // An empty path from arrange means the folder could not be closed to writing for this process,
  // so the case cannot be checked here.
  if (ini.empty()) GTEST_SKIP() << "a folder closed to writing does not bind this process";
  const auto before = test::Snapshot(dir.path());
  try {
    // The fifth argument replaces the default start of the message, No se puede guardar, which is
    // checked below.
    WriteProfileInt(ini, "Transformadores", "Transformado", 1, "No va " + PathText(ini));
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.what(), "No va " + PathText(ini) + ": " + c.reason + ".");
  }
  EXPECT_EQ(test::Snapshot(dir.path()), before);
  // The default start of the message.
  try {
    WriteProfileInt(ini, "Transformadores", "Transformado", 1);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.what(), "No se puede guardar " + PathText(ini) + ": " + c.reason + ".");
  }
  // Write permission is given back to the folder and file so TempDir can remove them. The
  // error_code overloads keep this cleanup from throwing where a case left no file.
  std::error_code ec;
  fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  if (fs::is_regular_file(ini, ec))
    fs::permissions(ini, fs::perms::owner_write, fs::perm_options::add, ec);
}

// Read bits for owner, group and others, with no write bit.
const fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

INSTANTIATE_TEST_SUITE_P(
    Places, UnwritableProfileTest,
    ::testing::Values(
        UnwritableCase{"MissingFolder",
                       [](const fs::path& dir) { return dir / "no" / "Zarbowin.ini"; },
                       "la carpeta no existe"},
        UnwritableCase{"FolderInPlaceOfTheFile",
                       [](const fs::path& dir) {
                         // A folder takes the profile's name, so the path exists but is no file.
                         fs::create_directory(dir / "Zarbowin.ini");
                         return dir / "Zarbowin.ini";
                       },
                       "es una carpeta"},
        UnwritableCase{"ReadOnlyFile",
                       [](const fs::path& dir) {
                         WriteFile(dir / "Zarbowin.ini", "[Transformadores]\nTransformado=0\n");
                         fs::permissions(dir / "Zarbowin.ini", kReadOnly);
                         return dir / "Zarbowin.ini";
                       },
                       "no hay permiso"},
        UnwritableCase{"ReadOnlyFolder",
                       [](const fs::path& dir) {
                         WriteFile(dir / "Zarbowin.ini", "[Transformadores]\nTransformado=0\n");
                         // An empty path tells the test to skip where CloseToWriting reports that
                         // the folder could not be closed.
                         return test::CloseToWriting(dir) ? dir / "Zarbowin.ini" : fs::path();
                       },
                       "no hay permiso para escribir en la carpeta"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// Not built on Windows. While another process holds the profile, the write fails with the in-use
// reason. Once released, the file still holds its old value.
TEST(WriteProfileInt, FileHeldByAnotherProgramIsInUse) {
  TempDir dir;
  const auto ini = dir / "Zarbowin.ini";
  WriteFile(ini, "[Transformadores]\nTransformado=0\n");
  test::HeldByAnotherProcess zarbowin(ini);
  try {
    WriteProfileInt(ini, "Transformadores", "Transformado", 1);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.what(), "No se puede guardar " + PathText(ini) + ": est\xE1 en uso.");
  }
  zarbowin.Release();
  EXPECT_EQ(ReadFile(ini), "[Transformadores]\nTransformado=0\n");
}
#endif

}  // namespace
}  // namespace tz
