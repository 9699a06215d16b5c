#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed budget.
#   scripts/fuzz.sh            # 30 s per target (what ./test runs)
#   scripts/fuzz.sh 3600       # an hour per target
# The seed corpora in fuzz/corpus/ stay untouched: each run works on a copy
# under build-fuzz/, and any crash input is left there as crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${1:-30}"
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVIKAL_BUILD_FUZZ=ON -DORVIKAL_BUILD_UI=OFF -DORVIKAL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

status=0
for seeds in fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  target="$build/fuzz/${name}_fuzz"
  work="$build/corpus/$name"
  mkdir -p "$work" "$build/crashes/$name"
  cp -n "$seeds"* "$work"/ 2>/dev/null || true
  echo "fuzzing $name for ${budget}s"
  if ! "$target" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$name/" "$work" 2>"$build/$name.log"; then
    echo "FUZZ FAILURE in $name: see $build/$name.log and $build/crashes/$name/" >&2
    tail -n 30 "$build/$name.log" >&2
    status=1
  fi
  grep -E 'stat::number_of_executed_units|stat::new_units_added' "$build/$name.log" | sed "s/^/  $name /"
done
exit $status
