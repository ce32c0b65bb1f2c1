#!/usr/bin/env bash
# bench/idle_cpu.sh [seconds]: how much of a core an idle station uses: 16
# loopback fake servers of 128 machines each, nothing changing, the 7
# monitoring windows open over 81 listed machines; the station's own utime +
# stime over 60 s (after the windows settle). Target: below 3 % of a core.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
. tools/station_rig.sh
rig_start 16 128 0
sleep 5
rig_open_windows
[ -n "${OVRA_SCREENSHOT:-}" ] && rig_screenshot "$OVRA_SCREENSHOT"
sleep 10
hz="$(getconf CLK_TCK)"
before="$(rig_cpu_ticks)"
sleep "$seconds"
after="$(rig_cpu_ticks)"
awk -v ticks=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN {
  percent = 100 * ticks / hz / s
  printf "idle station, 16 x 128 machines, 7 windows: %.2f s of CPU in %d s = %.2f %% of a core (target < 3 %%)\n", ticks / hz, s, percent
  exit !(percent < 3)
}'
