#!/usr/bin/env bash
# Installs what is missing, builds Release and runs every benchmark.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DOVRA_TESTS=OFF
export QT_QPA_PLATFORM=offscreen
status=0
for b in build-bench/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "=== $(basename "$b")"
  "$b" "$@" || status=1
done
exit $status
