// SESIONES: one digit per session, each the session's length in hours, at most
// 14 sessions. ZarboWin users know the classic split (all one-hour sessions up
// to 14 hours, then longer sessions in front); it is kept wherever its digits
// add up to the hours. Past 54 hours the classic rule can lose or invent hours,
// so those counts get an even split instead.
#include <algorithm>
#include <cmath>
#include <string>

#include "text/Cp1252Literal.h"
#include "text/Error.h"
#include "text/TextHelpers.h"
#include "import/Steps.h"

namespace tz {
namespace {

constexpr int kMaxSessions = 14;
constexpr long long kMaxHours = kMaxSessions * 9;  // every session a single digit

std::string ClassicSplit(long long count) {
  if (count <= kMaxSessions) return std::string(static_cast<std::size_t>(count), '1');
  if (count <= 22) return IntToStr(count - 13) + std::string(13, '1');
  const long long quotient = count / kMaxSessions;
  const std::string q = IntToStr(quotient);
  if (count == kMaxSessions * quotient) return q + std::string(13, q[0]);
  const long long rest = count - 13 * quotient;
  std::string split = rest <= 9 ? IntToStr(rest) : "9" + IntToStr(rest - 9 + quotient);
  for (int i = 0; i < 13; ++i) split += q;
  return LeftChars(split, kMaxSessions);
}

std::string EvenSplit(long long count) {
  const long long base = count / kMaxSessions;
  const long long longer = count % kMaxSessions;
  std::string split;
  for (int i = 0; i < kMaxSessions; ++i)
    split += static_cast<char>('0' + base + (i < longer ? 1 : 0));
  return split;
}

long long DigitSum(const std::string& split) {
  long long sum = 0;
  for (char c : split) sum += c - '0';
  return sum;
}

}  // namespace

std::string SessionSplit(double hours) {
  if (!(hours > 0)) return "";  // no hours, no sessions (also NaN)
  if (hours > static_cast<double>(kMaxHours))
    throw Error("No se pueden repartir " +
                IntToStr(static_cast<long long>(std::ceil(std::min(hours, 1e15)))) +
                " horas semanales en " + IntToStr(kMaxSessions) +
                " sesiones de 9 horas como máximo."_cp1252);
  const long long count = static_cast<long long>(std::ceil(hours));
  const std::string classic = ClassicSplit(count);
  return DigitSum(classic) == count ? classic : EvenSplit(count);
}

}  // namespace tz
