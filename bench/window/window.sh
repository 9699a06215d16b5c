#!/usr/bin/env bash
# The window end to end, one long line and the list pictures, headless:
#   bench/window/window.sh BUILD-DIR
set -euo pipefail
build="${1:?build directory}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 0700 "$XDG_RUNTIME_DIR"
status=0
"$build/bench/window/window_e2e" || status=1
"$build/bench/window/long_line" || status=1
"$build/bench/window/views_bench" || status=1
exit $status
