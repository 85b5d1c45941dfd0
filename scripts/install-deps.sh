#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running TARN need.
# Idempotent: when every package is present it returns at once.
set -euo pipefail

PACKAGES=(
  build-essential cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfltk1.3-dev fluid
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri mesa-utils
  libpng-dev zlib1g-dev libjpeg-dev
  libtinyxml-dev
  libalglib-dev
  liblapack-dev libblas-dev
  xvfb xauth x11-utils
  fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
