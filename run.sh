#!/usr/bin/env bash
# Installs what is missing, builds the station (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DOVRA_TESTS=OFF -DOVRA_BENCH=OFF
exec build-release/app/ovradnclt "$@"
