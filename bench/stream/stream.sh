#!/usr/bin/env bash
# The command line over 10 million points (about 400 MB, from the page cache):
# one thread against the split-and-from_chars floor, N = min(8, cores)
# threads against one, the throughput, awk's sum over the same file, the
# peak resident memory, and the centroid with its inertia against the
# centroid alone. bench/stream/stream.sh BUILD-DIR
set -euo pipefail
build="${1:?build directory}"
tools="$build/bench/stream"
program="$build/app/orvikal"
lines=10000000
runs=3
cores=$(nproc)
threads=$((cores < 8 ? cores : 8))

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
file="$folder/points.txt"
"$tools/make_points" "$lines" >"$file"
bytes=$(stat -c %s "$file")
cat "$file" >/dev/null # into the page cache

# Best wall time of $runs runs (seconds) and the peak memory of the last
# (KiB), as "seconds kib"; the command's output goes to $folder/out.
measure() {
  local best="" line
  for _ in $(seq "$runs"); do
    line=$("$tools/run_measured" "$@" 2>&1 >"$folder/out" | tail -n 1)
    best=$(awk -v a="$best" -v b="${line% *}" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best ${line#* }"
}

read -r floor _ < <(measure "$tools/floor_points" "$file")
read -r one oneKib < <(measure "$program" --centroid --threads 1 "$file")
cp "$folder/out" "$folder/one"
read -r many manyKib < <(measure "$program" --centroid --threads "$threads" "$file")
cp "$folder/out" "$folder/many"
read -r every everyKib < <(measure "$program" --centroid "$file")
cp "$folder/out" "$folder/every"
read -r inertia _ < <(measure "$program" --centroid --inertia "$file")
cp "$folder/out" "$folder/inertia"
read -r awkSeconds _ < <(runs=1 measure awk -F, \
  '{ m += $4; x += $1 * $4; y += $2 * $4; z += $3 * $4 } END { printf "%.15g %.15g %.15g %.15g\n", m, x / m, y / m, z / m }' \
  "$file")

status=0
verdict() { # figure value comparison limit unit
  local met
  met=$(awk -v v="$2" -v l="$4" -v c="$3" 'BEGIN { print ((c == ">=" && v >= l) || (c == "<=" && v <= l)) ? "met" : "MISSED" }')
  printf '%-46s %10.3f %-2s %-8s %-6s %s\n' "$1" "$2" "$3" "$4" "$5" "$met"
  [ "$met" = met ] || status=1
}

echo "command line, $lines points, $((bytes / 1000000)) MB, $cores cores:"
printf '  floor %.3f s, 1 thread %.3f s, %d threads %.3f s, every core %.3f s, awk %.3f s\n' \
  "$floor" "$one" "$threads" "$many" "$every" "$awkSeconds"
verdict "command line: 1 thread vs the floor" "$(awk -v a="$one" -v b="$floor" 'BEGIN { print a / b }')" "<=" 1.25 x
speedupTarget=$(awk -v n="$threads" 'BEGIN { print (n == 2) ? 1.2 : 0.6 * n }')
verdict "command line: $threads threads vs 1" "$(awk -v a="$one" -v b="$many" 'BEGIN { print a / b }')" ">=" \
  "$speedupTarget" x
throughput=$(awk -v s="$bytes" -v t="$many" 'BEGIN { print s / t / 1e9 }')
if [ "$cores" -ge 8 ]; then
  verdict "command line: $threads threads throughput" "$throughput" ">=" 1 GB/s
else
  printf '%-46s %10.3f GB/s (no target below 8 cores)\n' "command line: $threads threads throughput" "$throughput"
fi
verdict "command line: awk vs every core" "$(awk -v a="$awkSeconds" -v b="$every" 'BEGIN { print a / b }')" ">=" 20 x
verdict "command line: --inertia vs the centroid alone" "$(awk -v a="$inertia" -v b="$every" 'BEGIN { print a / b }')" \
  "<=" 2 x
verdict "command line: peak memory, every core" "$(awk -v k="$everyKib" 'BEGIN { print k / 1024 }')" "<=" 64 MiB
printf '%-46s %10.1f MiB (1 thread)\n' "command line: peak memory, 1 thread" "$(awk -v k="$oneKib" 'BEGIN { print k / 1024 }')"
if ! head -n 5 "$folder/inertia" | cmp -s - "$folder/every"; then
  echo "command line: --inertia changes the centroid's digits: MISSED"
  status=1
fi
if cmp -s "$folder/one" "$folder/many" && cmp -s "$folder/one" "$folder/every"; then
  echo "command line: the same digits on 1, $threads and $cores threads: met"
else
  echo "command line: the digits differ between thread counts: MISSED"
  status=1
fi
exit $status
