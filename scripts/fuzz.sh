#!/bin/sh
# Builds the libFuzzer targets (clang, build-fuzz) and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default: 60, every target)
# The corpus grows in build-fuzz/corpus/TARGET, seeded from fuzz/corpus; a crash,
# leak, hang or broken invariant leaves its input in build-fuzz/artifacts and
# makes the script fail. FUZZ_JOBS=N runs N worker processes per target.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets="${*:-dbf_fuzz itaca_to_zarbo_fuzz zarbo_to_itaca_fuzz}"
build=build-fuzz

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2

mkdir -p "$build/artifacts"
failed=""
for target in $targets; do
  seeds="fuzz/corpus/${target%_fuzz}"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  case "$target" in
    dbf_fuzz) max_len=8192 ;;
    *) max_len=16384 ;;
  esac
  echo "== $target: $seconds s"
  log="$build/artifacts/$target.log"
  if "$build/$target" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=20 \
       -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
       ${FUZZ_JOBS:+-fork="$FUZZ_JOBS"} \
       -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  else
    echo "!! $target failed; see $log"
    tail -40 "$log"
    failed="$failed $target"
  fi
done
if [ -n "$failed" ]; then
  echo "Fuzzing found faults in:$failed"
  exit 1
fi
echo "Fuzzing found nothing."
