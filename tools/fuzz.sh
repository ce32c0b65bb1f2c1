#!/usr/bin/env bash
# tools/fuzz.sh <target> [seconds]: builds the fuzz targets with clang and runs one.
set -euo pipefail
target="$1"; seconds="${2:-120}"
cd "$(dirname "$0")/.."
tools/install-deps.sh
CC=clang CXX=clang++ tools/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVRA_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
mkdir -p "build-fuzz/corpus/$target"
"build-fuzz/fuzz/$target" -max_total_time="$seconds" "build-fuzz/corpus/$target"
