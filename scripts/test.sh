#!/bin/sh
# Installs what is needed, builds everything and runs every test; then the same
# tests under AddressSanitizer/UndefinedBehaviorSanitizer, and each fuzz target
# for a minute.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTZ_WERROR=ON
cmake --build build-test -j2
QT_QPA_PLATFORM=offscreen ctest --test-dir build-test --output-on-failure -j2 --timeout 600
sh scripts/sanitize.sh build-asan
sh scripts/fuzz.sh 60
