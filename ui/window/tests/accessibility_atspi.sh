#!/usr/bin/env bash
# Runs the accessibility test where a screen reader could listen: the xcb
# platform on a private X server, in a session bus of its own with the
# desktop's accessibility bus started, so that Qt's AT-SPI bridge is active
# and every alert a press raises goes out to it.
# Usage: accessibility_atspi.sh TEST_PROGRAM
set -euo pipefail

XDG_RUNTIME_DIR=$(mktemp -d)
chmod 0700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

# The bus a reader listens on starts when first asked for its address;
# Qt's bridge only looks for it, and would otherwise stay off.
export ORVIKAL_TEST_PROGRAM=$1
xvfb-run -a dbus-run-session -- bash -c '
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ORVIKAL_READER_EXPECTED=1 "$ORVIKAL_TEST_PROGRAM"
'
