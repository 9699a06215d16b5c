#!/usr/bin/env bash
# Where the wall time of one list reading goes: the command line run under
# perf's CPU-clock sampling (no hardware counters needed), then, for every
# slice of the run, how busy the calling thread, the readers and the summing
# lanes were, in cores. A pipeline whose adding thread sits at one core while
# the readers idle is held up by the adding; one whose threads together
# stay below the cores asked for is waiting on something else (hand-over,
# start-up, a loaded machine).
#   bench/stream/timeline.sh PROGRAM --centroid|--torque THREADS FILE [SLICE-MS]
set -euo pipefail
program="${1:?program}"
calculation="${2:?--centroid or --torque}"
threads="${3:?threads}"
file="${4:?list file}"
slice="${5:-10}"
rate=4000 # samples a second on each busy thread

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
perf record -q -F "$rate" -e cpu-clock -g -o "$folder/perf.data" \
  "$program" "$calculation" --threads "$threads" "$file" >/dev/null
perf script -i "$folder/perf.data" -F pid,tid,time,ip,sym 2>/dev/null >"$folder/samples.txt"

# Each sample's header line is "PID/TID TIME:", its stack follows, a blank
# line ends it. A lane is a thread whose stack runs through AddUp's lanes;
# the calling thread has the process's id; every other thread is a reader.
awk -v slice="$slice" -v rate="$rate" '
  BEGIN { RS = ""; FS = "\n" }
  {
    split($1, head, " +")
    n = 0
    for (i = 1; i <= length(head); ++i) if (head[i] != "") part[++n] = head[i]
    split(part[1], ids, "/")
    time = part[2] + 0
    if (first == "") first = time
    tid[NR] = ids[2]
    at[NR] = int((time - first) * 1000 / slice)
    if (ids[1] == ids[2]) role[ids[2]] = "main"
    else if ($0 ~ /AddUp/ && $0 ~ /_M_run/) role[ids[2]] = "lane"
    if (at[NR] > last) last = at[NR]
  }
  END {
    for (i = 1; i <= NR; ++i) {
      r = (tid[i] in role) ? role[tid[i]] : "reader"
      busy[at[i] "," r]++
    }
    perSlice = rate * slice / 1000
    printf "%8s %8s %8s %8s   (cores busy)\n", "ms", "calling", "readers", "lanes"
    for (s = 0; s <= last; ++s) {
      printf "%8d %8.2f %8.2f %8.2f\n", s * slice, busy[s ",main"] / perSlice, busy[s ",reader"] / perSlice,
        busy[s ",lane"] / perSlice
    }
  }' "$folder/samples.txt"
