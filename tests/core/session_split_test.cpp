/*
 * Checks SessionSplit, which spreads hours over at most 14 sessions written as one digit each. It
 * covers known splits, digit sums for every whole count that fits, empty results for zero or
 * negative hours, and an Error naming the 14-session limit beyond that.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/Error.h"
#include "import/Steps.h"

namespace tz {
namespace {

// Treats each character as a decimal digit; the caller checks first that only '1' to '9' occur, so
// the sum is meaningful.
long long DigitSum(const std::string& split) {
  long long sum = 0;
  for (char c : split) sum += c - '0';
  return sum;
}

TEST(SessionSplit, KnownSplits) {
  const struct {
    double hours;
    const char* split;
  } cases[] = {
      {1, "1"},
      {4, "1111"},
      {14, "11111111111111"},
      {15, "21111111111111"},
      {22, "91111111111111"},
      {23, "92111111111111"},
      {28, "22222222222222"},
      {30, "42222222222222"},
      {40, "97222222222222"},
      {42, "33333333333333"},
      {54, "99333333333333"},
      {3.5, "1111"},  // a fraction of an hour is one more session
      {14.2, "21111111111111"},
  };
  for (const auto& c : cases) EXPECT_EQ(SessionSplit(c.hours), c.split) << c.hours;
}

// The classic rule breaks past 54 (55 gave "910333..." = 43 hours); every count
// that 14 one-digit sessions can carry must come out whole.
TEST(SessionSplit, DigitsAddUpToTheHoursForEveryCountThatFits) {
  // 126 is 14 sessions of at most 9 hours each, the largest count one-digit sessions can carry.
  for (int count = 1; count <= 126; ++count) {
    const std::string split = SessionSplit(count);
    ASSERT_LE(split.size(), 14u) << count;
    ASSERT_EQ(split.find_first_not_of("123456789"), std::string::npos) << count << " " << split;
    ASSERT_EQ(DigitSum(split), count) << count << " " << split;
  }
  // 55 is spread almost evenly: thirteen 4s and one 3, 13 × 4 + 3 = 55.
  EXPECT_EQ(SessionSplit(55), "44444444444443");
}

TEST(SessionSplit, NoHoursGiveNoSessions) {
  EXPECT_EQ(SessionSplit(0), "");
  EXPECT_EQ(SessionSplit(-3), "");
}

TEST(SessionSplit, MoreHoursThanFourteenSessionsCanHoldAreAnError) {
  // A fraction counts as one more hour, as 3.5 giving "1111" shows, so 126.5 needs 127 hours and
  // fails like 127.
  for (double hours : {126.5, 127.0, 1e30}) {
    try {
      SessionSplit(hours);
      ADD_FAILURE() << hours;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("14 sesiones"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tz
