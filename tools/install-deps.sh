#!/usr/bin/env bash
# Installs every Debian package the station needs to build, run, test and
# benchmark. Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache tzdata git
  libboost1.81-dev libboost-url1.81-dev libssl-dev libfmt-dev
  qt6-base-dev qt6-qpa-plugins fonts-liberation2
  unixodbc-dev unixodbc tdsodbc libsqliteodbc
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev rapidjson-dev
  clang
  xvfb openbox xdotool imagemagick x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
