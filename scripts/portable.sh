#!/usr/bin/env bash
# Builds the calculation library and its tests with the integer extended
# arithmetic and runs the whole calc suite: on this x86-64 machine with the
# portable working type forced (build-portable), and for 64-bit ARM with
# Debian's cross compiler under qemu-aarch64 (build-arm). The window is not
# built in either.
#   scripts/portable.sh            both
#   scripts/portable.sh arm64      one of x86-64, arm64
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(x86-64 arm64)

# The same private German locale as the normal suite; a locale folder is the
# same on both processors.
source scripts/test-env.sh build-portable

for target in "${targets[@]}"; do
  case "$target" in
    x86-64)
      build=build-portable
      options=(-DORVIKAL_PORTABLE_WORKING=ON)
      ;;
    arm64)
      bash scripts/ensure-packages.sh "${ARM_PACKAGES[@]}"
      build=build-arm
      options=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DORVIKAL_GTEST_SOURCE=/usr/src/googletest)
      ;;
    *)
      echo "unknown target $target: x86-64 or arm64" >&2
      exit 2
      ;;
  esac
  cmake -S . -B "$build" -DORVIKAL_BUILD_UI=OFF -DORVIKAL_BUILD_TESTS=ON "${options[@]}" >/dev/null
  cmake --build "$build" -j "$(nproc)"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
done
