#!/usr/bin/env bash
# Starts the real program on a private X server of the given size at a
# desktop scale and checks that its window fits the screen: inside it, no
# wider or taller, and reaching an edge on an axis the pages scroll along.
# Usage: scaled_xvfb.sh PROGRAM CLOSER WIDTHxHEIGHT SCALE
set -euo pipefail

program=$1 closer=$2 size=$3 scale=$4
screen_w=${size%x*} screen_h=${size#*x}

fail() {
  echo "FAIL ($size at $scale): $*" >&2
  exit 1
}
source "$(dirname "$0")/wait_while_running.sh"

export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"; for p in ${pid:-} ${server:-}; do kill "$p" 2>/dev/null || true; done' EXIT

# The server picks a free display itself (-displayfd): other test runs on
# the same machine may be starting servers of their own at this moment.
Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp 5>"$XDG_RUNTIME_DIR/display" 2>"$XDG_RUNTIME_DIR/server.log" &
server=$!
wait_while_running "$server" 100 0.1 "Xvfb did not start" "$XDG_RUNTIME_DIR/server.log" \
  test -s "$XDG_RUNTIME_DIR/display" || fail "Xvfb gave no display"
DISPLAY=:$(cat "$XDG_RUNTIME_DIR/display")
export DISPLAY

"$program" &
pid=$!
window=""
window=""
window_mapped() {
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ]
}
wait_while_running "$pid" 100 0.2 "the program ended before it showed a window" "" window_mapped ||
  fail "no window was mapped"
sleep 0.5

info=$(xwininfo -id "$window")
field() { echo "$info" | sed -n "s/^ *$1: *//p"; }
width=$(field Width) height=$(field Height)
left=$(field "Absolute upper-left X") top=$(field "Absolute upper-left Y")
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] || fail "window at $left,$top"
[ $((left + width)) -le "$screen_w" ] || fail "window reaches x $((left + width)) of $screen_w"
[ $((top + height)) -le "$screen_h" ] || fail "window reaches y $((top + height)) of $screen_h"
# Too wide for the screen at this scale, so the window takes (nearly) the
# whole width, less the frame allowed for a window manager.
[ "$width" -ge $((screen_w * 9 / 10)) ] || fail "window only $width of $screen_w wide"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
echo "$hints" | grep -q "maximum size: $width by $height" || fail "window can grow: $hints"

"$closer" "$window"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
echo "$size at $scale: window ${width}x${height} at $left,$top"
