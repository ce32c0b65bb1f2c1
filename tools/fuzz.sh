#!/usr/bin/env bash
# tools/fuzz.sh <target> [seconds]: builds the fuzz targets with clang and runs one.
# tools/fuzz.sh all [seconds]:      runs every target, OVRA_FUZZ_PARALLEL at a time
#                                   (default 2), and prints per target inputs a second,
#                                   coverage and crashes.
# tools/fuzz.sh list:               names the targets.
#
# Targets run under AddressSanitizer and UndefinedBehaviorSanitizer, from the
# seeds in fuzz/corpus/<target>/ (read only) into build-fuzz/corpus/<target>/,
# with fuzz/<target>.dict when there is one. Crash inputs land in
# build-fuzz/artifacts/<target>/, logs in build-fuzz/logs/. What a target
# writes goes to a temporary OVRADNC_HOME. Pin the cores from outside:
# `taskset -c 2-7 tools/fuzz.sh all 600`; give each target a core of its own
# (`OVRA_FUZZ_PARALLEL=6 taskset -c 2-7 tools/fuzz.sh all 300`), or the
# per-cpu-s column is the fairer figure.
set -euo pipefail
cd "$(dirname "$0")/.."

targets() {
  for source in fuzz/*_fuzz.cpp; do basename "$source" .cpp; done
}

if [ "${1:-}" = "" ]; then
  echo "usage: tools/fuzz.sh <target>|all|list [seconds]" >&2
  exit 2
fi
if [ "$1" = "list" ]; then
  targets
  exit 0
fi
what="$1"; seconds="${2:-120}"

build() {
  tools/install-deps.sh
  if [ ! -f build-fuzz/build.ninja ]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVRA_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  fi
  cmake --build build-fuzz -j "${OVRA_JOBS:-$(nproc)}" --target "$@"
}

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
started="$home/started"  # crash inputs newer than this one are this run's
touch "$started"

# Runs one target for $seconds; its log is build-fuzz/logs/<target>.log.
# A crash ends the run early; the summary counts the crash inputs.
run() {
  local target="$1"
  local corpus="build-fuzz/corpus/$target" artifacts="build-fuzz/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts" build-fuzz/logs "$home/$target"
  local args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts")
  [ -f "fuzz/$target.dict" ] && args+=(-dict="fuzz/$target.dict")
  local seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds+=("fuzz/corpus/$target")
  # In a subshell of its own, so `times` gives the target's processor time.
  (
    OVRADNC_HOME="$home/$target" "build-fuzz/fuzz/$target" "${args[@]}" "$corpus" "${seeds[@]}" \
      > "build-fuzz/logs/$target.log" 2>&1 || true
    times > "build-fuzz/logs/$target.times"  # its second line: the children's
  )
}

# Seconds from the children's line of `times` ("0m22.970s 0m1.020s"): user
# plus system.
cpu_seconds() {
  awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } printf "%.1f", t }' "$1"
}

# One line per target from its log: inputs a second (of the clock, and of
# the processor time it got: the two differ on a loaded machine), coverage
# (edges and features) and the crash inputs of this run.
summary() {
  local target="$1" log="build-fuzz/logs/$1.log"
  local rate units cpu per_cpu cov ft crashes
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cpu=$(cpu_seconds "build-fuzz/logs/$target.times")
  per_cpu=$(awk -v u="${units:-0}" -v c="$cpu" 'BEGIN { if (c > 0) printf "%d", u / c; else print "?" }')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  crashes=$(find "build-fuzz/artifacts/$target" -type f -newer "$started" | wc -l)
  printf '%-24s %10s %10s %8s %8s %8s\n' "$target" "${rate:-?}" "$per_cpu" "${cov:-?}" "${ft:-?}" "$crashes"
}

if [ "$what" = "all" ]; then
  mapfile -t all < <(targets)
  parallel="${OVRA_FUZZ_PARALLEL:-2}"
  if ! [[ "$parallel" =~ ^[1-9][0-9]*$ ]]; then
    echo "OVRA_FUZZ_PARALLEL must be a positive number, not '$parallel'" >&2
    exit 2
  fi
  build "${all[@]}"
  # A new target starts as soon as one ends, so a short run never idles a slot.
  running=0
  for target in "${all[@]}"; do
    if [ "$running" -ge "$parallel" ]; then
      wait -n
      running=$((running - 1))
    fi
    run "$target" &
    running=$((running + 1))
  done
  wait
  printf '%-24s %10s %10s %8s %8s %8s\n' target inputs/s per-cpu-s cov ft crashes
  status=0
  for target in "${all[@]}"; do
    summary "$target"
    if [ -n "$(find "build-fuzz/artifacts/$target" -type f -newer "$started")" ]; then status=1; fi
  done
  exit "$status"
fi

build "$what"
run "$what"
printf '%-24s %10s %10s %8s %8s %8s\n' target inputs/s per-cpu-s cov ft crashes
summary "$what"
tail -n 30 "build-fuzz/logs/$what.log"
