#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh build-test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DOVRA_SANITIZE=ON -DOVRA_BENCH=OFF -DOVRA_UNITY_LIBS=ON
cd build-test
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc)"
