#!/bin/sh
# Installs what is needed, builds everything and runs every test: the Linux
# suite, the Debian package, the Windows build under Wine (core suite, whole
# cycle, the desktop window, the installer); then the same Linux tests under
# AddressSanitizer/UndefinedBehaviorSanitizer, and each fuzz target for a minute.
set -eu
cd "$(dirname "$0")/.."
lap() { echo "== $1: $(( $(date +%s) - started )) s"; started=$(date +%s); }
started=$(date +%s)
./scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTZ_WERROR=ON
cmake --build build-test -j2
lap "Linux build"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-test --output-on-failure -j2 --timeout 600
lap "Linux tests"
BUILD=build-test sh scripts/test-package.sh
lap "Debian package"
TZ_LINUX_BUILD=build-test sh scripts/test-windows.sh
lap "Windows build and tests under Wine"
sh scripts/test-winapp.sh
lap "Windows window under Wine"
sh scripts/test-installer.sh
lap "Windows installer under Wine"
sh scripts/sanitize.sh build-asan
lap "sanitizers"
sh scripts/fuzz.sh 60
lap "fuzzing"
