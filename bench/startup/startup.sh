#!/usr/bin/env bash
# Start-up under Xvfb: the calculator against a bare Qt window of the same
# size and control count, interleaved in one run. Prints the medians of the
# time from exec to the window's map and of resident memory one second later,
# with their ratios. Exits non-zero when a ratio exceeds 1.3.
#   bench/startup/startup.sh BUILD-DIR [ROUNDS]
set -euo pipefail
build="${1:?build directory}"
rounds="${2:-15}"
timer="$build/bench/startup/map_timer"
programs=("$build/app/orvikal" "$build/bench/startup/bare_window")

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# Inside the X server: one warm-up pair, so both start from a warm page
# cache, then the rounds, each program in turn.
if [ "${3:-}" = "--inside-x" ]; then
  for program in "${programs[@]}"; do QT_QPA_PLATFORM=xcb "$timer" "$program" >/dev/null; done
  for ((i = 0; i < rounds; i++)); do
    for program in "${programs[@]}"; do
      echo "$(basename "$program") $(QT_QPA_PLATFORM=xcb "$timer" "$program")"
    done
  done
  exit 0
fi

samples=$(xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$build" "$rounds" --inside-x)
python3 - "$samples" <<'PY'
import statistics, sys
rows = [line.split() for line in sys.argv[1].splitlines() if line.strip()]
by = {}
for name, ms, rss in rows:
    by.setdefault(name, ([], []))
    by[name][0].append(float(ms)); by[name][1].append(float(rss))
app, bare = by["orvikal"], by["bare_window"]
t_app, t_bare = statistics.median(app[0]), statistics.median(bare[0])
m_app, m_bare = statistics.median(app[1]) / 1024, statistics.median(bare[1]) / 1024
print(f"{'start-up (exec to map), median':42} {t_app:9.1f} ms {t_bare:9.1f} ms {t_app / t_bare:6.2f}x <= 1.30 "
      f"{'met' if t_app / t_bare <= 1.3 else 'MISSED'}")
print(f"{'resident memory 1 s after map, median':42} {m_app:9.1f} MiB {m_bare:8.1f} MiB {m_app / m_bare:6.2f}x <= 1.30 "
      f"{'met' if m_app / m_bare <= 1.3 else 'MISSED'}")
sys.exit(0 if t_app / t_bare <= 1.3 and m_app / m_bare <= 1.3 else 1)
PY
