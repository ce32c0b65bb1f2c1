#!/usr/bin/env bash
# tools/build.sh <build-dir> <cmake options...>: configure (once) and build with Ninja.
set -euo pipefail
dir="$1"; shift
cd "$(dirname "$0")/.."
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" -j "${OVRA_JOBS:-$(nproc)}"
