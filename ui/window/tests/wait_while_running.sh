# Sourced by the tests that start a server or the program and wait for it.

# Runs the check `$6...` every $3 seconds, at most $2 times, while process $1
# runs; as soon as the process has ended, fails (the caller's `fail`) with
# the message $4 and the file $5 that says why (none where $5 is empty).
# Returns the last check's status.
wait_while_running() {
  local pid=$1 tries=$2 pause=$3 ended=$4 log=$5
  shift 5
  for _ in $(seq "$tries"); do
    "$@" && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      [ -n "$log" ] && ended="$ended: $(cat "$log")"
      fail "$ended"
    fi
    sleep "$pause"
  done
  "$@"
}
