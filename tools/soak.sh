#!/usr/bin/env bash
# tools/soak.sh [minutes]: the station under live data for a long while (30
# minutes unless told), as a supervisor leaves it: a loopback fake server of
# 128 machines, one changing state every 2 s, the 7 monitoring windows open
# over 81 listed machines. Prints the station's RSS each minute and fails
# when the last 20 minutes (in a shorter run: all but the first 5) grew by
# more than the histories can hold: every change is one record, kept by the
# machine and copied into each window's rows; 2 KiB a record covers that.
# Not a ctest: it takes half an hour.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-30}"
churn=2
. tools/station_rig.sh
rig_start 1 128 "$churn"
sleep 5
rig_open_windows
[ -n "${OVRA_SCREENSHOT:-}" ] && rig_screenshot "$OVRA_SCREENSHOT"
rss=()
for ((minute = 0; minute <= minutes; ++minute)); do
  ((minute > 0)) && sleep 60
  kill -0 "$rig_station" 2>/dev/null || { echo "the station ended at minute $minute" >&2; exit 1; }
  rss+=("$(rig_rss_kb)")
  printf 'minute %3d  RSS %7d KiB\n' "$minute" "${rss[minute]}"
done
window=$((minutes >= 25 ? 20 : minutes - 5))
((window > 0)) || { echo "too short to judge"; exit 0; }
first="${rss[minutes - window]}"; last="${rss[minutes]}"
records=$((window * 60 / churn))
allowed=$((records * 2))
grown=$((last - first))
echo "last $window minutes: grew $grown KiB; $records records of history allow $allowed KiB"
((grown <= allowed))
