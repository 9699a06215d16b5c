#!/usr/bin/env bash
# Regenerates the committed PNG renders of the program icon from res/icons/orvikal.svg.
# A developer tool only: needs rsvg-convert (Debian: librsvg2-bin); the build uses the committed PNGs.
set -euo pipefail

icons_dir="$(cd "$(dirname "$0")/../res/icons" && pwd)"
for size in 16 32 48 128; do
  out_dir="$icons_dir/hicolor/${size}x${size}"
  mkdir -p "$out_dir"
  rsvg-convert --width "$size" --height "$size" --output "$out_dir/orvikal.png" "$icons_dir/orvikal.svg"
done
