// Figures of the table engine: appending rows, and Locate on a small and a large table.
// Locate should cost about the same on 1 000 and 100 000 rows.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/DbfTable.h"
#include "zarbowin/WorkTables.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Builds keys such as Code(42) = "C42". In Fill, CPROF is unique per row, while CASIG repeats
// every 500 rows and CGRUP every 97.
std::string Code(long i) { return "C" + std::to_string(i); }

// Fills an ASIGT table with `rows` rows; returns the seconds taken.
double Fill(const std::filesystem::path& file, long rows) {
  // The file is created with the AsigT layout before the exclusive open that the append loop
  // writes through.
  tz::DbfTable::Create(file, tz::LayoutOf(tz::WorkTable::AsigT).fields);
  tz::DbfTable t;
  t.Open(file, tz::OpenMode::Exclusive);
  // The clock starts after create and open, so only the Append/Set/Post loop is timed.
  const auto start = Clock::now();
  for (long i = 0; i < rows; ++i) {
    t.Append();
    t.SetText("CASIG", Code(i % 500));
    t.SetText("CPROF", Code(i));
    t.SetText("CGRUP", Code(i % 97));
    t.SetFloat("HORAS", static_cast<double>(i % 7) + 0.5);
    t.SetText("SESIONES", "1111");
    t.SetText("ASIG_ITACA", Code(i));
    t.Post();
  }
  // Timing stops before Close, so the final close is not counted.
  const double seconds = SecondsSince(start);
  t.Close();
  return seconds;
}

void LocateFigures(const std::filesystem::path& file, long rows) {
  tz::DbfTable t;
  t.Open(file, tz::OpenMode::Shared);
  auto start = Clock::now();
  // The first Locate is timed on its own; the output labels it as the index build.
  t.Locate("CPROF", {Code(rows / 2)});
  const double first = SecondsSince(start);

  const int lookups = 20000;
  long found = 0;
  start = Clock::now();
  for (int k = 0; k < lookups; ++k) {
    // Multiplying by 7919 scatters the lookups over the table: with 1000 rows, k = 1 gives 919 and
    // k = 2 gives 838. The largest product, about 158 million, fits in a long.
    const long i = (static_cast<long>(k) * 7919) % rows;
    found += t.Locate("CPROF", {Code(i)}) ? 1 : 0;
    // Both key values come from the same row i, so this two-field search always has a row to
    // match.
    found += t.Locate("CASIG;CGRUP", {Code(i % 500), Code(i % 97)}) ? 1 : 0;
  }
  // Each iteration makes two Locate calls, hence the division by twice the lookup count.
  const double each = SecondsSince(start) / (2.0 * lookups);
  std::printf(
      "locate on %7ld rows: first (builds the index) %8.3f ms, then %7.3f us per locate (%ld "
      "found)\n",
      rows, first * 1e3, each * 1e6, found);
}

}  // namespace

int main() {
  // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array.
  char pattern[] = "/tmp/bench_dbf_XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const std::filesystem::path dir = pattern;
  try {
    const double small = Fill(dir / "SMALL.DBF", 1000);
    const double large = Fill(dir / "LARGE.DBF", 100000);
    std::printf("append+post of   1 000 rows: %8.3f ms\n", small * 1e3);
    std::printf("append+post of 100 000 rows: %8.3f ms (%.2f us per row)\n", large * 1e3,
                large * 1e6 / 100000);
    LocateFigures(dir / "SMALL.DBF", 1000);
    LocateFigures(dir / "LARGE.DBF", 100000);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    // The scratch folder is also removed when an exception ends the run.
    std::filesystem::remove_all(dir);
    return 1;
  }
  std::filesystem::remove_all(dir);
  return 0;
}
