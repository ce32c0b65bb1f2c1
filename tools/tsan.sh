#!/usr/bin/env bash
# tools/tsan.sh [ctest -L label]: builds with ThreadSanitizer and runs the tests
# labelled "threads" (or the label given).
set -euo pipefail
label="${1:-threads}"
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVRA_TSAN=ON -DOVRA_BENCH=OFF -DOVRA_UNITY_LIBS=ON
cd build-tsan
# Qt's own pool threads only (tools/tsan.supp).
export TSAN_OPTIONS="suppressions=$PWD/../tools/tsan.supp ${TSAN_OPTIONS:-}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" -L "$label"
