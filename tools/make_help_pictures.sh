#!/usr/bin/env bash
# Draws the help manual's pictures again (resources/help/help-pictures/*.png),
# offscreen, from the fixtures of tests/support/help_pictures.
# Usage: tools/make_help_pictures.sh [build folder]   (default: build-test, as ./test.sh configures it)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-test}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "no build in $build: run ./test.sh first, or name a configured build folder" >&2
  exit 1
fi
cmake --build "$build" --target make_help_pictures
out=resources/help/help-pictures
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
  "$build/tests/support/help_pictures/make_help_pictures" "$out"
