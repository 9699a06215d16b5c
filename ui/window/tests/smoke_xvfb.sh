#!/usr/bin/env bash
# Starts the real program on a private X server with no window manager and
# checks what a desktop would see: one window with the exact caption and an
# ASCII window class, a fixed 1297 x 624 client area below the menu bar,
# centred, closing on the WM_DELETE_WINDOW message a window manager sends,
# and exit code 0.
# Usage: smoke_xvfb.sh PROGRAM CLOSER
set -euo pipefail

readonly screen_w=1920 screen_h=1080
if [ -z "${ORVIKAL_SMOKE_DISPLAY_READY:-}" ]; then
  export ORVIKAL_SMOKE_DISPLAY_READY=1
  exec xvfb-run -a -s "-screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp" bash "$0" "$@"
fi

program=$1
closer=$2
readonly caption="Orvikal运动学计算软件2021"
readonly client_w=1297 client_h=624

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source "$(dirname "$0")/wait_while_running.sh"

export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=xcb
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT

"$program" &
pid=$!

windows=""
windows_mapped() {
  windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true)
  [ -n "$windows" ]
}
wait_while_running "$pid" 100 0.2 "the program ended before it showed a window" "" windows_mapped ||
  fail "no window was mapped"
sleep 0.5
windows=$(xdotool search --onlyvisible --pid "$pid")
[ "$(echo "$windows" | wc -l)" -eq 1 ] || fail "more than one window is mapped: $windows"
window=$windows

title=$(xprop -id "$window" -notype _NET_WM_NAME)
[ "$title" = "_NET_WM_NAME = \"$caption\"" ] || fail "caption is $title"

# Plain ASCII, and the class the desktop entry's StartupWMClass names.
wm_class=$(xprop -id "$window" WM_CLASS)
[ "$wm_class" = 'WM_CLASS(STRING) = "orvikal", "Orvikal"' ] || fail "window class is $wm_class"

info=$(xwininfo -id "$window")
field() { echo "$info" | sed -n "s/^ *$1: *//p"; }
width=$(field Width)
height=$(field Height)
left=$(field "Absolute upper-left X")
top=$(field "Absolute upper-left Y")
menu_h=$((height - client_h))
[ "$width" -eq "$client_w" ] || fail "width is $width"
# The menu bar is drawn by Qt inside the window, so only its presence shows
# from outside: the window is the client area plus a bar of plausible height.
[ "$menu_h" -gt 0 ] && [ "$menu_h" -le 40 ] || fail "height is $height, no menu bar of sensible height above the client area"
[ "$left" -eq $(((screen_w - width) / 2)) ] || fail "left edge at $left, not centred"
[ "$top" -eq $(((screen_h - height) / 2)) ] || fail "top edge at $top, not centred"

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
echo "$hints" | grep -q "minimum size: $width by $height" || fail "window can shrink: $hints"
echo "$hints" | grep -q "maximum size: $width by $height" || fail "window can grow: $hints"

"$closer" "$window"
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the window did not close on WM_DELETE_WINDOW"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
echo "smoke test passed: one window \"$caption\", ${width}x${height} with ${menu_h} px menu bar, closed with exit code 0"
