// SchoolBuilder: invents a whole school at a size factor, deterministically.
//
// Factor 1 is about the largest real school: ~150 teachers, 60 groups, 400
// contents, 2 000 group sessions and 1 000 occupation sessions; figures grow
// linearly with the factor. ESO and Bachillerato run in the morning template
// (7 sessions a day), the vocational cycles alternate between morning and
// afternoon (10 sessions a day). Each class keeps one room and each teacher's
// sessions of a class are counted apart, so every session can be told apart
// again after a trip through the work tables. Codes stay within the widths of
// the work tables, and no occupation is named like a subject.
#pragma once

#include <cstdint>

#include "tools/lib/SchoolModel.h"

namespace tz::tools {

inline constexpr double kMaxFactor = 100.0;

// Throws tz::Error when the factor is not a number in (0, kMaxFactor].
School BuildSchool(double factor, std::uint64_t seed);

}  // namespace tz::tools
