#!/usr/bin/env bash
# A first start on an empty folder shows the main window, framed by the
# window manager; File > Open and its Cancel keep the dialog's history in the
# station's folder; File > Exit ends the program and leaves its folders behind.
source "$(dirname "$0")/desktop.sh"
start_desktop

start_station first
frame="$(wait_window '^OvraDNC LT$' "$STATION_PID")"
wait_framed "$frame"
focus "$frame"
picture "main-window"

read -r _ _ width height <<<"$(outer_geometry "$frame")"
[ "$width" -gt 200 ] && [ "$height" -gt 150 ] || fail "the main window is ${width}x${height}"
for folder in _SETUP _TMP _LOGFILES; do
  [ -d "$STATION/$folder" ] || fail "no $folder in the station's folder"
done

# The file dialogs' history stays with the station's settings.
keys ctrl+o
open_dialog="$(wait_window '^Open' "$STATION_PID")"
wait_focus_title '^Open'
picture "open-dialog"
keys Escape
wait_until "the Open dialog to close" window_gone "$open_dialog" || fail "the Open dialog stayed open"
for leaked in "$XDG_CONFIG_HOME/QtProject.conf" "$XDG_CONFIG_HOME/OvraDNC"; do
  [ ! -e "$leaked" ] || fail "the station wrote $leaked outside its folder"
done

focus "$frame"
keys alt+f
picture "file-menu"
keys x
wait_exit "$STATION_PID" "the station"
[ "$EXIT_STATUS" -eq 0 ] || fail "the station ended with status $EXIT_STATUS"
[ -s "$STATION/_TMP/MwndPos.txt" ] || fail "no MwndPos.txt after File > Exit"
[ -e "$STATION/_SETUP/QtProject.conf" ] || fail "the file dialog kept its history elsewhere"
note "passed"
