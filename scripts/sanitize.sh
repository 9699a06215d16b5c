#!/usr/bin/env bash
# Builds everything (calc, window, tests) with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs the test suite there.
# Any report ends the test that made it: no sanitizer finding passes quietly.
#   scripts/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

# -O1 keeps the instrumented tests quick without hiding the stack frames.
# GCC's maybe-uninitialized analysis misfires on the instrumented code (in
# libstdc++'s regex, in Qt's strings); the normal build keeps the warning.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-O1 $sanitizers -Wno-maybe-uninitialized" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DORVIKAL_BUILD_UI=ON -DORVIKAL_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The same private German locale and Qt runtime folder as the normal suite.
source scripts/test-env.sh "$build"

# The package test builds and inspects the .deb, which says nothing more
# with the sanitizers in; every other test runs.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE package
