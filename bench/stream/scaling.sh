#!/usr/bin/env bash
# The command line at 1, 2, 4, 8 and every thread against the floor of the
# calculator's own arithmetic on as many threads (floor_working: the file
# mapped, products in extended precision, running sums stored as doubles,
# sums per thread), both calculations; standard input from a pipe against
# `cat | cat`; --exact against the default; a hundred small files against one
# thread. Every figure is a ratio of times measured side by side in this run,
# each the best of $runs, the commands taking turns.
#   bench/stream/scaling.sh BUILD-DIR
set -euo pipefail
build="${1:?build directory}"
tools="$build/bench/stream"
program="$build/app/orvikal"
lines="${ORVIKAL_STREAM_LINES:-10000000}"
runs="${ORVIKAL_STREAM_RUNS:-3}"
cores=$(nproc)

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
points="$folder/points.txt"
torques="$folder/torques.txt"
"$tools/make_points" "$lines" >"$points"
cut -d, -f4 "$points" >"$torques"
cat "$points" "$torques" >/dev/null # into the page cache
for i in $(seq 100); do printf '1,2,3,4\r\n2,3,4,5\r\n3,4,5,6\r\n' >"$folder/small-$i.txt"; done

# The wall time of one run, in seconds.
seconds() {
  "$tools/run_measured" "$@" 2>&1 >/dev/null | tail -n 1 | cut -d' ' -f1
}

# Best times of two commands run in turn, as "a b"; the commands are given
# as two strings for sh -c.
pair() {
  local a="" b="" t
  for _ in $(seq "$runs"); do
    t=$(seconds sh -c "$1")
    a=$(awk -v x="$a" -v y="$t" 'BEGIN { print (x == "" || y < x) ? y : x }')
    t=$(seconds sh -c "$2")
    b=$(awk -v x="$b" -v y="$t" 'BEGIN { print (x == "" || y < x) ? y : x }')
  done
  echo "$a $b"
}

status=0
verdict() { # figure value comparison limit
  local met
  met=$(awk -v v="$2" -v l="$4" -v c="$3" 'BEGIN { print ((c == ">=" && v >= l) || (c == "<=" && v <= l)) ? "met" : "MISSED" }')
  printf '%-52s %8.3f %-2s %-5s %s\n' "$1" "$2" "$3" "$4" "$met"
  [ "$met" = met ] || status=1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

echo "command line at every thread count, $lines lines, $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg):"
declare -A floorCentroid program_centroid
for threads in 1 2 4 8 "$cores"; do
  [ "$threads" -le "$cores" ] || continue
  read -r f p < <(pair "exec '$tools/floor_working' $threads '$points' >/dev/null" \
    "exec '$program' --centroid --threads $threads '$points' >/dev/null")
  floorCentroid[$threads]=$f
  program_centroid[$threads]=$p
  printf '  centroid, %2d threads: floor %.3f s, program %.3f s\n' "$threads" "$f" "$p"
  verdict "centroid vs the floor, $threads threads" "$(ratio "$p" "$f")" "<=" 1.25
  read -r f p < <(pair "exec '$tools/floor_working' --torque $threads '$torques' >/dev/null" \
    "exec '$program' --torque --threads $threads '$torques' >/dev/null")
  printf '  torque,   %2d threads: floor %.3f s, program %.3f s\n' "$threads" "$f" "$p"
  verdict "torque sum vs the floor, $threads threads" "$(ratio "$p" "$f")" "<=" 1.25
done
if [ "$cores" -gt 8 ]; then
  floorGain=$(ratio "${floorCentroid[8]}" "${floorCentroid[$cores]}")
  gain=$(ratio "${program_centroid[8]}" "${program_centroid[$cores]}")
  printf '  speed-up from 8 to %d threads: floor %.2fx, program %.2fx\n' "$cores" "$floorGain" "$gain"
  target=$(awk -v g="$floorGain" 'BEGIN { print (g >= 1.5) ? 1.5 : g * 0.9 }')
  verdict "centroid speed-up from 8 to $cores threads" "$gain" ">=" "$target"
fi

read -r reference piped < <(pair "cat '$points' | cat >/dev/null" "cat '$points' | '$program' --centroid - >/dev/null")
printf '  pipe: cat | cat %.3f s, cat | program %.3f s\n' "$reference" "$piped"
verdict "centroid from a pipe vs cat | cat" "$(ratio "$piped" "$reference")" "<=" 1.5

read -r plain exact < <(pair "exec '$program' --centroid '$points' >/dev/null" \
  "exec '$program' --exact --centroid '$points' >/dev/null")
printf '  every core: default %.3f s, --exact %.3f s\n' "$plain" "$exact"
verdict "centroid --exact vs the default" "$(ratio "$exact" "$plain")" "<=" 1.3

read -r one every < <(pair "exec '$program' --centroid --threads 1 '$folder'/small-*.txt >/dev/null" \
  "exec '$program' --centroid '$folder'/small-*.txt >/dev/null")
printf '  100 small files: 1 thread %.3f s, every core %.3f s\n' "$one" "$every"
verdict "100 small files, every core vs 1 thread" "$(ratio "$every" "$one")" "<=" 1.2
exit $status
