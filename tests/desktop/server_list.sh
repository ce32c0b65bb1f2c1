#!/usr/bin/env bash
# A station without servers: Settings > OvraDNC remote..., the server typed in
# (install folder, 127.0.0.1 and the fake server's port), OK. The running
# station takes it at once: it logs in to the server and the Machines menu
# appears; the dialog opened again shows what was saved.
source "$(dirname "$0")/desktop.sh"
start_desktop

start_fake_server
port="$SERVER_PORT"
install="$WORK/server-install"
mkdir -p "$install"

start_station station
frame="$(wait_window '^OvraDNC LT$' "$STATION_PID")"
wait_framed "$frame"
focus "$frame"

open_server_list() {
  focus "$frame"
  # Two items of the Settings menu share the letter: the first is taken.
  keys alt+s o Return
  dialog="$(wait_window '^OvraDNC remote configuration$' "$STATION_PID")"
  wait_focus_title '^OvraDNC remote configuration$'
}

open_server_list
picture "server-list-empty"
# The list has the focus; then the folder, Browse, the address fields, the port.
keys Tab ctrl+a
type_text "$install"
keys Tab Tab ctrl+a
type_text "127.0.0.1"
keys Tab ctrl+a
type_text "$port"
picture "server-list-typed"
keys Return
wait_until "the dialog to close" window_gone "$dialog" || fail "the server list dialog stayed open"
grep -q "\"$port\"\\|: *$port" "$STATION/_SETUP/ovraconf.json" 2>/dev/null ||
  grep -rqs "127.0.0.1" "$STATION/_SETUP" || fail "the typed server is not in the settings: $(cat "$STATION/_SETUP"/ovraconf.json 2>/dev/null)"

logged_in() { grep -q '^POST /api/login' "$WORK/server.log"; }
wait_until "a login at the new server" logged_in || fail "the station never logged in to the server it was given"

# The Machines menu sits right of File; its first item opens the machine display.
focus "$frame"
keys alt+f Right
picture "machines-menu"
keys d
wait_window '^Machine Display$' "$STATION_PID" >/dev/null
picture "machine-display"
keys Escape

open_server_list
picture "server-list-again"
keys Escape
wait_until "the dialog to close" window_gone "$dialog" || fail "the server list dialog stayed open"
grep -q "127.0.0.1" "$STATION/_SETUP/ovraconf.json" || fail "Cancel changed the settings: $(cat "$STATION/_SETUP/ovraconf.json")"

focus "$frame"
keys alt+f x
wait_exit "$STATION_PID" "the station"
logged_out() { grep -q '^DELETE /api/login' "$WORK/server.log"; }
wait_until "the logout" logged_out || fail "the station did not log out at exit"
note "passed"
