#!/usr/bin/env bash
# Installs what "make fuzz" needs beyond the ordinary build: clang and its
# runtime libraries (libFuzzer and the sanitizers). Debian packages only;
# does nothing when they are present. "make test" never runs this.
set -euo pipefail

bash "$(dirname "$0")/../scripts/install-deps.sh"

PACKAGES=(clang libclang-rt-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "fuzz/install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
