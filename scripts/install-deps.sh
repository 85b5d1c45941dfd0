#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running TARN need,
# and python3 for the picture generators (app/pictures, panels/pictures).
# Idempotent: when every package is present it returns at once.
set -euo pipefail

PACKAGES=(
  build-essential cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfltk1.3-dev fluid
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri mesa-utils
  libpng-dev zlib1g-dev libjpeg-dev
  libtinyxml-dev
  python3
  libalglib-dev
  liblapack-dev libblas-dev libgfortran-12-dev
  xvfb xauth x11-utils libxtst-dev
  fonts-dejavu-core
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests read and write numbers under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "install-deps: generating the de_DE.UTF-8 locale"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
