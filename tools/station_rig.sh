# Sourced by bench/idle_cpu.sh and tools/soak.sh: a station as a shop
# supervisor runs it, against loopback fake servers, on a private X display.
#
#   rig_start SERVERS MACHINES CHURN_SECONDS   (CHURN 0: nothing changes)
#   rig_open_windows                           the 7 monitoring windows
#   rig_cpu_ticks                              the station's utime + stime
#   rig_rss_kb                                 the station's resident size
#   rig_stop                                   (also on exit)
#
# Needs a build of fake_ovradnc_server and ovradnclt in
# ${OVRA_BUILD:-build-release} (Release: the figures are the user's), Xvfb, openbox and xdotool. Uses display
# ${OVRA_DISPLAY:-:14} and a temporary OVRADNC_HOME; 81 machines of server 0
# are listed, as a supervisor lists them.

rig_build="${OVRA_BUILD:-build-release}"
rig_display="${OVRA_DISPLAY:-:14}"
rig_pids=()
rig_station=""
rig_folder=""

# Ends one process of ours: asked first, then, when it still runs after 10 s
# (a station logging out of its servers), made to.
rig_end() {
  local pid="$1"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  return 0
}

rig_stop() {
  local pid
  [ -n "$rig_station" ] && rig_end "$rig_station"
  rig_station=""
  for pid in "${rig_pids[@]}"; do
    rig_end "$pid"
  done
  rig_pids=()
  [ -n "$rig_folder" ] && rm -rf "$rig_folder"
  rig_folder=""
  return 0
}
trap rig_stop EXIT

# A server's monitoring set-up as a shop has it: all 128 machines monitored
# from their boards, in the fixture's department. Without it no machine is
# monitored and the dashboards list none.
rig_monitoring_setup() {
  local machine='{"enabled":true,"department":"Machining","sources":{"default":{"source":1},"cycle":{"source":1}}}'
  local group groups=""
  group="[$machine$(printf ",$machine%.0s" 1 2 3 4 5 6 7)]"
  groups="$group$(printf ",$group%.0s" $(seq 15))"
  echo "{\"machines\":[$groups]}" > "$1"
}

# The shift files a server keeps in its monitoring folder, as the shift
# dashboards find them in a shop: every shift of yesterday and today
# ("2024-03/Mar05_MCH 1_SHIFT2.MON", the fixture's three 8-hour shifts) for
# the first `count` generated machines, a cycle of 25 s every 30 s through the
# shift. Which of them the earlier slots read depends on the hour; a shift is
# filed under the day it ends, so yesterday's last one is under today.
rig_shift_files() {
  local folder="$1" count="$2" day shift month name machine
  for day in yesterday today; do
    month="$(date -d "$day" +%Y-%m)"
    mkdir -p "$folder/$month"
    for shift in 1 2 3; do
      # The shift ending at midnight is filed under the next day.
      local start
      start="$(date -d "$day 00:00" +%s)"
      ((shift == 3)) && start=$((start - 86400))
      start=$((start + (shift - 1) * 28800))
      name="$(LC_ALL=C date -d "$day" +%b%d)_@_SHIFT$shift.MON"
      awk -v start="$start" -v count="$count" -v pattern="$folder/$month/$name" '
        function stamp(t) { return strftime("%m/%d/%y,%H:%M:%S,", t) }
        BEGIN {
          text = stamp(start) "_SH_START\n" stamp(start) "_PARTNO:BRACKET-7,25,25,_IDEAL;1;1;0;0\n"
          for (t = start; t < start + 28800 - 30; t += 30)
            text = text stamp(t) "_CON:F95,100,,BRACKET-7\n" stamp(t + 25) "_COFF\n"
          text = text stamp(start + 28800) "_SH_END"
          for (machine = 1; machine <= count; ++machine) {
            file = pattern
            sub(/@/, "MCH " machine, file)
            print text > file
            close(file)
          }
        }'
    done
  done
}

rig_start() {
  local servers="$1" machines="$2" churn="$3"
  local server_program="$rig_build/bench/fake_server/fake_ovradnc_server"
  [ -x "$server_program" ] || server_program="$rig_build/tests/support/fake_server/fake_ovradnc_server"
  local station_program="$rig_build/app/ovradnclt"
  for program in "$server_program" "$station_program"; do
    [ -x "$program" ] || { echo "no $program: build fake_ovradnc_server and ovradnclt in $rig_build" >&2; return 2; }
  done
  rig_folder="$(mktemp -d /tmp/ovra_rig_XXXXXX)"
  mkdir -p "$rig_folder/home/_SETUP"

  local remote="" index port line
  for ((index = 0; index < servers; ++index)); do
    mkdir -p "$rig_folder/server$index/_MONITORING" "$rig_folder/server$index/_SETUP" "$rig_folder/server$index/_TMP"
    rig_monitoring_setup "$rig_folder/server$index/_SETUP/Monitoring.json"
    # Only server 0's machines change: its 81 are the ones the windows show.
    local server_churn=0
    [ "$index" = 0 ] && server_churn="$churn"
    "$server_program" tests/support/fake_server/fixtures/shop_floor_day.json 0 --machines "$machines" \
      --churn "$server_churn" > "$rig_folder/server$index.log" 2>&1 &
    rig_pids+=($!)
    for _ in $(seq 100); do
      # The shell may not have made the log yet.
      line="$(head -n 1 "$rig_folder/server$index.log" 2>/dev/null || true)"
      [ -n "$line" ] && break
      sleep 0.1
    done
    port="${line##*:}"; port="${port%%/*}"
    [ -n "$port" ] || { echo "server $index did not start: $line" >&2; return 1; }
    remote+="${remote:+,}{\"address\":\"127.0.0.1\",\"path\":\"$rig_folder/server$index\",\"port\":$port}"
  done
  rig_shift_files "$rig_folder/server0/_MONITORING" 81
  echo "{\"remote\":[$remote]}" > "$rig_folder/home/_SETUP/ovraconf.json"
  {
    echo "_MT_Machine hall"
    for ((index = 0; index < 81; ++index)); do
      ((index % 27 == 0)) && echo "_ST_Cell $((index / 27 + 1))"
      echo "x,$((index / 8)),$((index % 8))"
    done
  } > "$rig_folder/home/_SETUP/MonList.sys"

  if ! xdpyinfo -display "$rig_display" > /dev/null 2>&1; then
    Xvfb "$rig_display" -screen 0 1600x1000x24 > /dev/null 2>&1 &
    rig_pids+=($!)
    for _ in $(seq 50); do xdpyinfo -display "$rig_display" > /dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY="$rig_display" openbox > /dev/null 2>&1 &
    rig_pids+=($!)
  fi
  DISPLAY="$rig_display" OVRADNC_HOME="$rig_folder/home" "$station_program" > "$rig_folder/station.log" 2>&1 &
  rig_station=$!
  for _ in $(seq 100); do
    rig_window="$(DISPLAY="$rig_display" xdotool search --pid "$rig_station" --onlyvisible --name 'OvraDNC' 2>/dev/null | head -n 1 || true)"
    [ -n "$rig_window" ] && break
    sleep 0.2
  done
  [ -n "$rig_window" ] || { echo "the station shows no window" >&2; return 1; }
  echo "station $rig_station on display $rig_display, $servers server(s) of $machines machines, home $rig_folder/home"
}

# Opens a menu command through the keyboard: File, then `rights` menus to the
# right, then the item's letter (twice for the second item of that letter).
rig_menu() {
  local rights="$1"; shift
  DISPLAY="$rig_display" xdotool windowactivate --sync "$rig_window" 2>/dev/null
  DISPLAY="$rig_display" xdotool key --delay 150 alt+f $(printf 'Right %.0s' $(seq "$rights")) "$@"
  sleep 1.5
}

rig_open_windows() {
  # Menus without a document: File, Machines, View, RS232, Tools, Monitoring.
  rig_menu 1 d            # Display All Machines
  rig_menu 5 d            # Detailed Dashboard
  rig_menu 5 g            # Detailed Graph Dashboard
  rig_menu 5 t Return     # Timeline Dashboard
  rig_menu 5 t t Return   # Detailed Timeline Dashboard
  rig_menu 5 s Return     # Shop-floor Dashboard (before "&Start of current shift")
  rig_menu 5 r            # Department Dashboard
  local count
  count="$(DISPLAY="$rig_display" xdotool search --pid "$rig_station" --onlyvisible --name '.' 2>/dev/null | wc -l || true)"
  echo "windows shown by the station: $count"
}

rig_cpu_ticks() {
  # utime and stime, fields 14 and 15 of /proc/PID/stat (after the name).
  local stat
  stat="$(cat "/proc/$rig_station/stat")"
  stat="${stat##*) }"
  set -- $stat
  echo $(( ${12} + ${13} ))
}

rig_rss_kb() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$rig_station/status"
}

rig_screenshot() {
  DISPLAY="$rig_display" import -window root "$1"
}
