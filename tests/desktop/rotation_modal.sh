#!/usr/bin/env bash
# A station with a dashboard rotation (Detailed and Shop-floor, ten seconds
# each) against the loopback fake server. The supervisor opens Monitoring >
# "Create list to Display": while that modal dialog is open the rotation
# waits and no dashboard comes up over it, so the next click lands on the
# dialog; once it closes the rotation goes on.
source "$(dirname "$0")/desktop.sh"
start_desktop

start_fake_server
mkdir -p "$WORK/server-install" "$STATION/_SETUP"
printf '{"remote": [{"address": "127.0.0.1", "path": "%s", "port": %s}]}\n' "$WORK/server-install" "$SERVER_PORT" \
  >"$STATION/_SETUP/ovraconf.json"
printf '{"rotation": {"timeout": [10, 0, 0, 0, 10]}}\n' >"$STATION/_SETUP/Dashboard.json"

start_station station
frame="$(wait_window '^OvraDNC LT$' "$STATION_PID")"
wait_framed "$frame"
logged_in() { grep -q '^POST /api/login' "$WORK/server.log"; }
wait_until "a login at the server" logged_in || fail "the station never logged in"

# The rotation runs: both of its dashboards come up in turn.
wait_window '^Detailed Dashboard$' "$STATION_PID" >/dev/null
wait_window '^Shop-floor Dashboard$' "$STATION_PID" >/dev/null
picture "rotation-running"

# Monitoring stands right of Tools: File, Machines, View, RS232, Tools, Monitoring.
focus "$frame"
keys alt+f Right Right Right Right Right
picture "monitoring-menu"
keys c
dialog="$(wait_window 'list' "$STATION_PID")"
wait_until "the dialog to take the focus" focused_title_is "$(xdotool getwindowname "$dialog")" ||
  fail "the monitoring list dialog did not get the focus"

# The stacking order of the window manager, bottom to top; the dialog must
# stay above every window of the station.
on_top() {
  local stack top
  stack="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ',')"
  top=""
  for window in $stack; do
    [ "$(xdotool getwindowpid "$window" 2>/dev/null)" = "$STATION_PID" ] && top="$window"
  done
  [ "$((top))" = "$((dialog))" ]
}
visible_dashboards() {
  for title in '^Detailed Dashboard$' '^Shop-floor Dashboard$'; do
    xdotool search --onlyvisible --pid "$STATION_PID" --name "$title" 2>/dev/null | head -n 1
  done | tr '\n' ' '
}
before="$(visible_dashboards)"
# Longer than a display time: a rotation that went on would switch.
for _ in $(seq 12); do
  sleep 1
  on_top || { picture "dashboard-over-dialog"; fail "a dashboard came up over the modal dialog"; }
  focused_title_is "$(xdotool getwindowname "$dialog")" || fail "the dialog lost the focus"
done
[ "$(visible_dashboards)" = "$before" ] || fail "the rotation switched while the dialog was open ($before -> $(visible_dashboards))"
picture "dialog-on-top"

keys Escape
wait_until "the dialog to close" window_gone "$dialog" || fail "the dialog stayed open"
switched() { [ "$(visible_dashboards)" != "$before" ]; }
wait_until "the rotation to go on" switched || fail "the rotation did not go on after the dialog closed"
picture "rotation-again"

focus "$frame"
keys alt+f x
wait_exit "$STATION_PID" "the station"
note "passed"
