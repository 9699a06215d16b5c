#!/usr/bin/env bash
# Starts the real program under a Wayland compositor with no display (weston's
# headless backend, drawn by pixman) and checks what the compositor is told:
# the exact caption, the desktop entry's application id, and a fixed client
# area of 1297 x 624 below a menu bar of sensible height (the same least and
# largest size), with nothing written to standard error. Then once more
# under a kiosk shell, which makes every window fill the screen: the window
# takes that state without asking to leave it, instead of an endless exchange
# of states with the compositor.
# Usage: smoke_wayland.sh PROGRAM
set -euo pipefail

program=$1
readonly caption="Orvikal运动学计算软件2021"
readonly app_id="io.github.orvikal.Orvikal"
readonly client_w=1297 client_h=624

fail() {
  echo "FAIL: $*" >&2
  [ -f "${log:-}" ] && grep -v '^\[' "$log" | head -20 >&2
  exit 1
}
source "$(dirname "$0")/wait_while_running.sh"

XDG_RUNTIME_DIR=$(mktemp -d)
chmod 0700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
log=$XDG_RUNTIME_DIR/client.log
socket=orvikal-smoke
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${compositor:-}" ] && kill "$compositor" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

# Starts weston with the shell $1 on the socket $socket.
start_compositor() {
  weston --backend=headless-backend.so --use-pixman --shell="$1" --socket="$socket" --width=1920 --height=1080 \
    --idle-time=0 >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
  compositor=$!
  wait_while_running "$compositor" 50 0.1 "weston did not start" "$XDG_RUNTIME_DIR/weston.log" \
    test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston made no socket"
}
start_compositor desktop-shell.so

# The protocol log says what the window asked the compositor for.
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client LC_ALL=C.UTF-8 \
  "$program" >"$log" 2>&1 &
pid=$!
window_committed() {
  grep -q 'xdg_toplevel@[0-9]*\.set_max_size' "$log" && grep -q 'wl_surface@[0-9]*\.commit' "$log"
}
wait_while_running "$pid" 100 0.1 "the program ended before it showed a window" "" window_committed || true
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended after it showed a window"

request() { grep -o "xdg_toplevel@[0-9]*\.$1([^)]*)" "$log" | tail -n 1 | sed 's/^[^(]*(\(.*\))$/\1/'; }
[ "$(request set_title)" = "\"$caption\"" ] || fail "caption is $(request set_title)"
[ "$(request set_app_id)" = "\"$app_id\"" ] || fail "application id is $(request set_app_id)"
least=$(request set_min_size)
largest=$(request set_max_size)
[ -n "$least" ] && [ "$least" = "$largest" ] || fail "the window is not of fixed size: least $least, largest $largest"
width=${least%%,*}
height=${least##*, }
menu_h=$((height - client_h))
[ "$width" -eq "$client_w" ] || fail "width is $width"
[ "$menu_h" -gt 0 ] && [ "$menu_h" -le 40 ] || fail "height is $height, no menu bar of sensible height above the client area"

# Qt and the compositor's messages come without the protocol's "[time]" prefix.
warnings=$(grep -v '^\[' "$log" || true)
[ -z "$warnings" ] || fail "the program wrote to standard error"
kill "$pid" "$compositor" 2>/dev/null || true
wait 2>/dev/null || true
pid= compositor=

socket=orvikal-kiosk
start_compositor kiosk-shell.so
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client LC_ALL=C.UTF-8 \
  "$program" >"$log" 2>&1 &
pid=$!
wait_while_running "$pid" 100 0.1 "the program ended before the kiosk shell configured it" "" \
  grep -q 'xdg_toplevel@[0-9]*\.configure' "$log" || true
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the program ended under the kiosk shell"
count() { grep -c "xdg_toplevel@[0-9]*\.$1" "$log" || true; }
[ "$(count 'unset_\(fullscreen\|maximized\)(')" -eq 0 ] || fail "the window asked to leave the kiosk shell's state"
configures=$(count 'configure(')
[ "$configures" -le 5 ] || fail "the compositor configured the window $configures times in 2 seconds"

echo "smoke test passed: \"$caption\" as $app_id, fixed ${width}x${height} with ${menu_h} px menu bar under Wayland;" \
  "$configures configures under a kiosk shell"
