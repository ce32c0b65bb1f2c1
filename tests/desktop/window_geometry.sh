#!/usr/bin/env bash
# Three starts, each ended by File > Exit: the window comes back with the
# rectangle it had, frame included, and "MwndPos.txt" keeps it.
source "$(dirname "$0")/desktop.sh"
start_desktop

placement() { tr '\n' ' ' <"$STATION/_TMP/MwndPos.txt"; }

# The first start finds a rectangle away from the corner, as a user left it.
previous_outer=""
previous_file="120 90 920 640"
mkdir -p "$STATION/_TMP"
printf '120\n90\n920\n640\n' >"$STATION/_TMP/MwndPos.txt"
for start in 1 2 3; do
  start_station "start-$start"
  frame="$(wait_window '^OvraDNC LT$' "$STATION_PID")"
  wait_framed "$frame"
  focus "$frame"
  # The placement is applied once the frame is known: wait for it to settle
  # on the saved rectangle rather than read the first one.
  read -r left top right bottom <<<"$previous_file"
  wanted="$left $top $((right - left)) $((bottom - top))"
  outer_is() { [ "$(outer_geometry "$frame")" = "$wanted" ]; }
  wait_until "the saved rectangle" outer_is ||
    fail "start $start: the window is at $(outer_geometry "$frame") (client $(client_size "$frame")), wanted: $wanted"
  outer="$(outer_geometry "$frame")"
  note "start $start: outer $outer, client $(client_size "$frame")"
  picture "start-$start"
  keys alt+f x
  wait_exit "$STATION_PID" "start $start"
  [ "$EXIT_STATUS" -eq 0 ] || fail "start $start ended with status $EXIT_STATUS"
  file="$(placement | sed 's/ *$//')"
  note "start $start: MwndPos.txt $file"
  if [ -n "$previous_outer" ]; then
    [ "$file" = "$previous_file" ] || fail "start $start saved $file, the one before $previous_file"
    [ "$outer" = "$previous_outer" ] || fail "start $start showed $outer, the one before $previous_outer"
  fi
  previous_file="$file"
  previous_outer="$outer"
done
note "passed"
