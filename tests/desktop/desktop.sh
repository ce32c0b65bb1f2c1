# Sourced by every desktop scenario: a private X server with a window manager,
# the station's program on it with a folder of its own, and xdotool helpers.
#
# A scenario calls start_desktop first. Everything started here is ended when
# the scenario's shell exits, also on failure. Where no X server can start the
# scenario exits with 77, which ctest reports as skipped.
#
# Waits follow events (a window appears, a file changes, a process ends) up to
# a generous deadline: a loaded machine runs a sanitized build slowly.

set -euo pipefail

: "${OVRADNCLT:?OVRADNCLT names the program under test}"
DEADLINE="${DESKTOP_DEADLINE:-90}"  # seconds for any one wait
SCENARIO="$(basename "$0" .sh)"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/ovra-desktop-${SCENARIO}.XXXXXX")"
# Pictures of each step, kept after the run.
PICTURES="${DESKTOP_PICTURES:-$WORK/pictures}"
mkdir -p "$PICTURES"
STATION="$WORK/station"   # OVRADNC_HOME
mkdir -p "$STATION"
STARTED=()                 # pids to end, in the order they started
STEP=0

note() { printf '[%s] %s\n' "$SCENARIO" "$*"; }
fail() {
  printf '[%s] FAILED: %s\n' "$SCENARIO" "$*" >&2
  picture "failure" || true
  exit 1
}
skip() {
  printf '[%s] SKIPPED: %s\n' "$SCENARIO" "$*"
  exit 77
}

end_started() {
  local status=$?
  set +e
  local i pid
  for ((i = ${#STARTED[@]} - 1; i >= 0; i--)); do
    pid="${STARTED[$i]}"
    kill -TERM "$pid" 2>/dev/null
  done
  for ((i = ${#STARTED[@]} - 1; i >= 0; i--)); do
    pid="${STARTED[$i]}"
    # A process that ignores TERM gets KILL after a while.
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    note "logs and pictures kept in $WORK"
    for log in "$WORK"/*.log; do
      [ -s "$log" ] || continue
      echo "--- $log (last lines)"
      tail -n 40 "$log"
    done
  elif [ -z "${DESKTOP_KEEP:-}" ]; then
    rm -rf "$WORK"
  else
    note "kept $WORK"
  fi
  exit "$status"
}
trap end_started EXIT
trap 'exit 130' INT TERM

started() { STARTED+=("$1"); }

# Waits until `command...` succeeds; false after the deadline.
wait_until() {
  local what="$1"; shift
  local end=$((SECONDS + DEADLINE))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || { note "gave up waiting for $what"; return 1; }
    sleep 0.1
  done
}

# --- the X server and the window manager ---

start_desktop() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed (tools/install-deps.sh installs it)"
  for tool in openbox xdotool import xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh installs it)"
  done
  # Xvfb picks a free display itself and writes its number once it listens,
  # so parallel runs never meet.
  mkfifo "$WORK/displayfd"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$WORK/displayfd" >"$WORK/xvfb.log" 2>&1 &
  started $!
  local number=""
  read -r -t "$DEADLINE" number <"$WORK/displayfd" || true
  [ -n "$number" ] || skip "no X server could start: $(tail -n 3 "$WORK/xvfb.log" | tr '\n' ' ')"
  export DISPLAY=":$number"
  note "X server on $DISPLAY"

  # openbox with its defaults, away from the user's own configuration.
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  started $!
  wait_until "the window manager" window_manager_running || fail "openbox did not start"

  export OVRADNC_HOME="$STATION"
  export QT_QPA_PLATFORM=xcb
  # The station's program is sanitized in the test build; its leaks are the
  # unit tests' business, the X libraries' are none of ours.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
  unset SESSION_MANAGER
}

window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# --- the program ---

# start_station <name> [arguments...]: starts the program in the background;
# its pid lands in STATION_PID, its output in <name>.log.
start_station() {
  local name="$1"; shift
  "$OVRADNCLT" "$@" >"$WORK/$name.log" 2>&1 &
  STATION_PID=$!
  started "$STATION_PID"
}

# wait_exit <pid> <what>: the process ends by itself; its exit status in EXIT_STATUS.
wait_exit() {
  local pid="$1" what="$2"
  wait_until "$what to end" process_gone "$pid" || fail "$what did not end"
  EXIT_STATUS=0
  wait "$pid" || EXIT_STATUS=$?
}

# Gone, or a zombie waiting to be reaped (the state after the name in /proc).
process_gone() { ! kill -0 "$1" 2>/dev/null || [ "$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null)" = Z ]; }

# wait_window <title regex> [pid]: the id of a shown window with that title.
wait_window() {
  local title="$1" pid="${2:-}"
  local ids
  # Every condition must hold: xdotool matches any one by default.
  ids="$(timeout "$DEADLINE" xdotool search --sync --all --onlyvisible ${pid:+--pid "$pid"} --name "$title" 2>/dev/null)" ||
    fail "no window \"$title\" appeared"
  head -n 1 <<<"$ids"
}

# Key presses to the focused window, as a user types them.
keys() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 40 -- "$1"; }

# focus <window>: the window becomes the active one.
focus() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; }

# wait_focus_title <title regex>: the window with input focus has that title.
wait_focus_title() {
  wait_until "a focused window \"$1\"" focused_title_is "$1" || fail "no window \"$1\" got the focus"
}
focused_title_is() { xdotool getwindowfocus getwindowname 2>/dev/null | grep -Eq -- "$1"; }

# picture <label>: the whole screen as a PNG, numbered in step order.
picture() {
  STEP=$((STEP + 1))
  local file
  file="$PICTURES/$(printf '%02d' "$STEP")-$1.png"
  import -window root "$file" 2>/dev/null && note "picture $file"
}

# outer_geometry <window>: "left top width height" of the window with its
# frame, as the window manager placed it.
outer_geometry() {
  local window="$1" info x y w h extents left right top bottom
  info="$(xwininfo -id "$window")"
  x="$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")"
  y="$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")"
  w="$(awk '/^ *Width:/ {print $NF}' <<<"$info")"
  h="$(awk '/^ *Height:/ {print $NF}' <<<"$info")"
  extents="$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')"
  IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# client_size <window>: "width height" of the window without its frame.
client_size() {
  local info
  info="$(xwininfo -id "$1")"
  echo "$(awk '/^ *Width:/ {print $NF}' <<<"$info") $(awk '/^ *Height:/ {print $NF}' <<<"$info")"
}

# Waits until the window manager has framed the window (its extents are set).
wait_framed() {
  wait_until "the frame of $1" framed "$1" || fail "window $1 got no frame"
}
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }

window_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
window_gone() { ! window_viewable "$1"; }

# --- the loopback fake server ---

# start_fake_server: the fake OvraDNC server on the shop fixture, on a free
# port; its requests are logged in server.log, its port lands in SERVER_PORT.
start_fake_server() {
  : "${FAKE_OVRADNC_SERVER:?names the fake server}" "${FAKE_SERVER_FIXTURES:?names its fixtures}"
  "$FAKE_OVRADNC_SERVER" "$FAKE_SERVER_FIXTURES/shop.json" 0 >"$WORK/server.log" 2>&1 &
  started $!
  wait_until "the fake server" server_listens || fail "the fake server did not start"
  SERVER_PORT="$(sed -n 's|^serving .* on http://[^:]*:\([0-9]*\).*|\1|p' "$WORK/server.log" | head -n 1)"
  [ -n "$SERVER_PORT" ] || fail "no port in: $(head -n 1 "$WORK/server.log")"
}
server_listens() { grep -q '^serving .* on http://' "$WORK/server.log"; }
