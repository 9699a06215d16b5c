#!/usr/bin/env bash
# Takes a picture of each page of the main window for the README, on a private
# X server so that it runs alike on any machine:
#   docs/screenshot-kine.png  the first page (rotation, torque, torque sum)
#   docs/screenshot-comm.png  the second page (momentum, impulse, density, centroid)
#   docs/screenshot-import.png  the import dialog over a semicolon table with
#                               decimal commas, a header and an unreadable row
# Needs the DOCS_PACKAGES of scripts/packages.sh and a built window.
#
# Each page is taken after its list group has calculated, so its picture and
# part-read marks show; the first after a rotation press too, so the status
# bar shows a formula's working.
#
# With ORVIKAL_SCREENSHOT_SCHEME=dark the same two pages are taken on a dark
# desktop (Fusion with a dark colour scheme, given to Qt as a KDE colour
# file) as docs/screenshot-kine-dark.png and docs/screenshot-comm-dark.png;
# the import dialog is taken on the light desktop only.
#
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
program=$build/app/orvikal
out=docs
suffix=
if [ "${ORVIKAL_SCREENSHOT_SCHEME:-}" = dark ]; then
  suffix=-dark
fi
window_title='^Orvikal'
# Long enough for the first paint after the window maps, and for a page change.
settle_seconds=1
# Window pixels of the controls clicked: the page's client area starts at
# (2, 42) below the menu bar and the tabs; these are inside the controls.
calc_torques=(926 158)   # BtnCalcTotalJuArgs
period_box=(70 203)      # EditT
calc_omiga=(322 110)     # BtnCalcOmiga
centroid_list=(566 238)  # MemoM
calc_centroid=(906 166)  # BtnCalcArrayM
import_centroid=(526 582)  # BtnImport

if [ "${ORVIKAL_SCREENSHOT_INNER:-}" != 1 ]; then
  source scripts/packages.sh
  bash scripts/ensure-packages.sh "${DOCS_PACKAGES[@]}"
  if [ ! -x "$program" ]; then
    echo "No window at $program: build it first (cmake --build $build --target orvikal)." >&2
    exit 1
  fi
  mkdir -p "$out"
  # Qt wants a private runtime folder; as root it warns without one.
  export XDG_RUNTIME_DIR="$PWD/$build/xdg-runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"
  export ORVIKAL_SCREENSHOT_INNER=1 QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion
  if [ "${ORVIKAL_SCREENSHOT_SCHEME:-}" = dark ]; then
    scheme="$PWD/$build/dark-scheme"
    mkdir -p "$scheme"
    # Window, text fields, buttons, selection and tooltips: ground, then text.
    {
      for group in Window:53 View:42 Button:53 Tooltip:53; do
        grey=${group#*:}
        printf '[Colors:%s]\nBackgroundNormal=%s,%s,%s\nForegroundNormal=255,255,255\n' "${group%:*}" "$grey" "$grey" "$grey"
      done
      printf '[Colors:Selection]\nBackgroundNormal=42,130,218\nForegroundNormal=0,0,0\n'
    } >"$scheme/kdeglobals"
    export XDG_CONFIG_HOME="$scheme" KDE_SESSION_VERSION=5 KDE_FULL_SESSION=true XDG_CURRENT_DESKTOP=KDE \
      QT_QPA_PLATFORMTHEME=kde
  fi
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" bash "$0" "$build"
fi

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name "$window_title" | head -n 1) ||
  [ -z "$window" ]; then
  echo "The window did not appear within 30 seconds." >&2
  exit 1
fi
sleep "$settle_seconds"
# There is no window manager to give the focus, and the page key needs it.
xdotool windowfocus --sync "$window"

click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep "$settle_seconds"
}

click "${calc_torques[@]}"
click "${period_box[@]}"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "2"
click "${calc_omiga[@]}"
import -window "$window" "$out/screenshot-kine$suffix.png"
xdotool key --clearmodifiers ctrl+Tab
sleep "$settle_seconds"
# Two more point masses, one negative and one read only in part.
click "${centroid_list[@]}"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 20 "2,-1,1,-1"
xdotool key Return
xdotool type --delay 20 "1 ,2,3,4"
click "${calc_centroid[@]}"
import -window "$window" "$out/screenshot-comm$suffix.png"

# A table as a spreadsheet on a German desktop exports it.
if [ -z "$suffix" ]; then
  table="$PWD/$build/screenshot-table.csv"
  printf 'x;y;z;m\r\n1,5;0;0;2\r\n0;2,25;0;1,5\r\n-1;0;0,5;1\r\n1.234,5;0;0;1\r\n0;-0,75;1;0,25\r\n' >"$table"
  click "${import_centroid[@]}"
  # The open dialog starts in its file name box.
  xdotool type --delay 20 "$table"
  xdotool key Return
  if ! dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "Import a table" | head -n 1) ||
    [ -z "$dialog" ]; then
    echo "The import dialog did not appear within 30 seconds." >&2
    exit 1
  fi
  sleep "$settle_seconds"
  import -window "$dialog" "$out/screenshot-import.png"
  xdotool key Escape
fi

if cmp -s "$out/screenshot-kine$suffix.png" "$out/screenshot-comm$suffix.png"; then
  echo "Ctrl+Tab did not change the page: both pictures are the same." >&2
  exit 1
fi
echo "Wrote $out/screenshot-kine$suffix.png and $out/screenshot-comm$suffix.png"
if [ -z "$suffix" ]; then
  echo "Wrote $out/screenshot-import.png"
fi
