#!/bin/sh
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer, with
# clang, so that the whole product is also compiled by a second compiler,
# and runs them. Any finding stops the test that met it.
#   scripts/sanitize.sh [BUILD_DIR]        (default: build-asan)
# Set TZ_SANITIZE_GUI=OFF to leave the Qt program and its tests out.
set -eu
cd "$(dirname "$0")/.."
build="${1:-build-asan}"
gui="${TZ_SANITIZE_GUI:-ON}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-19 -DTZ_WERROR=ON \
  -DTZ_SANITIZE=ON -DTZ_BUILD_GUI="$gui"
cmake --build "$build" -j2

# halt_on_error for UBSan too: a report must fail the test, not scroll past.
# (no strict_string_checks: libxkbcommon-x11 legally strndup()s unterminated X names.)
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/fuzz/lsan.supp"
# The suppressions name functions: the reports need clang 19's own symbolizer.
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-19/bin/llvm-symbolizer
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j2 --timeout 900
