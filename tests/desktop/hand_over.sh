#!/usr/bin/env bash
# A second start with a file name hands the file to the first and ends; the
# first brings its window up and opens the file in the editor, where what the
# user types next is saved into that file.
source "$(dirname "$0")/desktop.sh"
start_desktop

start_station first
first="$STATION_PID"
frame="$(wait_window '^OvraDNC LT$' "$first")"
wait_framed "$frame"
picture "first-start"

program="$WORK/programs/O1234.NC"
mkdir -p "$(dirname "$program")"
printf 'O1234\r\nG0 X10 Y20\r\nM30\r\n' >"$program"
# Another window on top, as when the user starts the second from elsewhere.
xdotool windowminimize --sync "$frame"

(cd "$(dirname "$program")" && exec "$OVRADNCLT" "$(basename "$program")") >"$WORK/second.log" 2>&1 &
second=$!
started "$second"
wait_exit "$second" "the second start"
[ "$EXIT_STATUS" -eq 0 ] || fail "the second start ended with status $EXIT_STATUS"
kill -0 "$first" 2>/dev/null || fail "the first start ended with the second"

# Opening the file puts it on the recent-file list, which is written at once.
opened() { grep -rqs "O1234.NC" "$STATION/_SETUP" "$XDG_CONFIG_HOME"; }
wait_until "the handed-over file to open" opened || fail "the first start did not open the handed-over file"
wait_until "the window to come back" window_viewable "$frame" || fail "the first start's window stayed minimised"
focus "$frame"
picture "file-opened"

# The caret stands at the start of the file: a typed line goes before it.
type_text "(HANDED OVER)"
# File > Save (the menu has no key for it).
keys Return alt+f s
saved() { head -n 1 "$program" | grep -q '^(HANDED OVER)'; }
wait_until "the typed line to be saved" saved || fail "what was typed did not reach the file: $(head -n 2 "$program")"
grep -q '^O1234' <(sed -n 2p "$program") || fail "the file's first line moved: $(head -n 3 "$program")"
picture "saved"

keys alt+f x
wait_exit "$first" "the first start"
[ "$EXIT_STATUS" -eq 0 ] || fail "the first start ended with status $EXIT_STATUS"
note "passed"
