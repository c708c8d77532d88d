#include "zarbowin/ProfileWriter.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace tz {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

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

TEST(WriteProfileInt, CreatesTheFileAndThenReplacesTheValue) {
  TempDir dir;
  const auto ini = dir / "Zarbowin.ini";
  ASSERT_TRUE(WriteProfileInt(ini, "Transformadores", "Transformado", 0));
  EXPECT_EQ(ReadFile(ini), "[Transformadores]\r\nTransformado=0\r\n");
  ASSERT_TRUE(WriteProfileInt(ini, "Transformadores", "Transformado", 1));
  EXPECT_EQ(ReadFile(ini), "[Transformadores]\r\nTransformado=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "Zarbowin.ini.tmp"));
}

TEST(WriteProfileInt, KeepsTheRestOfAnExistingFile) {
  TempDir dir;
  const auto ini = dir / "Zarbowin.ini";
  WriteFile(ini, "[Ventana]\nAncho=640\n[Transformadores]\nTransformado=1\nZ=\xE9\n");
  ASSERT_TRUE(WriteProfileInt(ini, "Transformadores", "Transformado", -1));
  EXPECT_EQ(ReadFile(ini), "[Ventana]\nAncho=640\n[Transformadores]\nTransformado=-1\nZ=\xE9\n");
}

TEST(WriteProfileInt, FailsQuietlyWhereNothingCanBeWritten) {
  TempDir dir;
  EXPECT_FALSE(WriteProfileInt(dir / "no" / "existe" / "Zarbowin.ini", "Transformadores",
                               "Transformado", 1));
  // A folder in place of the file.
  std::filesystem::create_directory(dir / "Zarbowin.ini");
  EXPECT_FALSE(WriteProfileInt(dir / "Zarbowin.ini", "Transformadores", "Transformado", 1));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Zarbowin.ini"));
}

}  // namespace
}  // namespace tz
