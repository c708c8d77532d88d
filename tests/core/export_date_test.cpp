// fecha_exportacion: the user's regional short date and long time, or
// "dd/mm/yyyy hh:mm:ss" where the locale gives no regional form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "export/ExportDate.h"
#include "support/TestSupport.h"

namespace tz {
namespace {

// 2024-03-05 07:08:09 UTC: every field below ten, so missing zero padding shows.
constexpr std::time_t kMoment = 1709622489;

class ExportDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(ExportDateTest, PlainLocalesGiveDayMonthYearAndSeconds) {
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ExportDateText(kMoment, name), "05/03/2024 07:08:09");
  }
}

TEST_F(ExportDateTest, EnvironmentDecidesWhenNoLocaleIsNamed) {
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(ExportDateText(kMoment), "05/03/2024 07:08:09");
  unsetenv("LC_ALL");
}

// A real regional form needs a compiled locale; one is built for the test.
class RegionalLocaleTest : public ExportDateTest {
 protected:
  test::TempDir locales;

  bool Build(const std::string& source, const std::string& name) {
    const std::string command = "localedef -i " + source + " -f UTF-8 '" +
                                (locales.path() / name).string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    setenv("LOCPATH", locales.path().c_str(), 1);
    return true;
  }
  void TearDown() override { unsetenv("LOCPATH"); }
};

TEST_F(RegionalLocaleTest, SpanishAndAmericanForms) {
  if (!Build("es_ES", "es_ES.UTF-8") || !Build("en_US", "en_US.UTF-8"))
    GTEST_SKIP() << "localedef cannot build the test locales here";
  EXPECT_EQ(ExportDateText(kMoment, "es_ES.UTF-8"), "05/03/24 07:08:09");
  EXPECT_EQ(ExportDateText(kMoment, "en_US.UTF-8"), "03/05/2024 07:08:09 AM");

  setenv("LC_ALL", "", 1);
  setenv("LC_TIME", "es_ES.UTF-8", 1);
  EXPECT_EQ(ExportDateText(kMoment), "05/03/24 07:08:09");
  unsetenv("LC_TIME");
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace tz
