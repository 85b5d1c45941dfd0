#!/usr/bin/env bash
# Starts TARN from an optimised build on the bundled sample aircraft; with no
# display it runs a batch analysis instead of opening the window.
set -euo pipefail
build=${1:-build/release}
if [ -x "$build/app/TARN" ]; then
  if [ -n "${DISPLAY:-}" ]; then
    exec "$build/app/TARN"
  fi
  exec "$build/app/TARN" --batch
fi
echo "TARN's main program is not built yet. The build produced these libraries:"
find "$build" -name 'libtarn_*.a' -printf '  %P\n' | sort
exit 0
