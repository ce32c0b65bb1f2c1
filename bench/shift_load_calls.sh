#!/usr/bin/env bash
# bench/shift_load_calls.sh [build folder]: the file-system calls of one of the
# shift dashboards' one-second loads over 81 listed machines, nothing changed
# on disk (shift_goals_bench with OVRA_COUNT_CALLS, traced by strace). Prints
# the calls by name and fails unless there is no readlink and at most one
# status call per existing file plus one per folder: on a server share each
# call is a round trip, every second.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-release}"
program="$build/bench/shift_goals_bench"
[ -x "$program" ] || { echo "no $program: build the target shift_goals_bench first" >&2; exit 2; }
trace="$(mktemp)"
trap 'rm -f "$trace"' EXIT
OVRA_COUNT_CALLS=1 strace -f -qq -o "$trace" "$program"

# Only the calls between the two marks count: "/ovra-calls/begin" and
# "/ovra-calls/end files=N folders=M machines=K".
awk '
  /access\("\/ovra-calls\/begin"/ { on = 1; next }
  /access\("\/ovra-calls\/end / {
    match($0, /files=[0-9]+/);   files = substr($0, RSTART + 6, RLENGTH - 6)
    match($0, /folders=[0-9]+/); folders = substr($0, RSTART + 8, RLENGTH - 8)
    match($0, /machines=[0-9]+/); machines = substr($0, RSTART + 9, RLENGTH - 9)
    on = 0; done = 1; next
  }
  on {
    line = $0
    sub(/^[0-9]+ +/, "", line)
    if (line ~ /^<\.\.\./) next          # the rest of a call already counted
    name = line; sub(/\(.*/, "", name)
    calls[name]++
    if (name ~ /^(stat|lstat|fstat|newfstatat|fstatat64|statx|access|faccessat|faccessat2)$/) status++
    if (name ~ /^readlink/) links++
    if (name ~ /^(open|openat|openat2)$/) opens++
  }
  END {
    if (!done) { print "no end mark in the trace" > "/dev/stderr"; exit 2 }
    printf "one second'\''s load over %d listed machines, %d existing files, %d folders\n", machines, files, folders
    for (name in calls) printf "  %-14s %6d\n", name, calls[name]
    printf "status calls %d (at most %d), readlink %d (none), opens %d\n", status, files + folders, links, opens
    exit !(status <= files + folders && links == 0)
  }' "$trace"
