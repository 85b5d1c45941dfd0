#!/usr/bin/env bash
# Starts TARN from an optimised build on the bundled sample aircraft (the
# F-16 text data folder copied beside the program), titled "F-16 sample",
# with the simulation tab as the first command. Without a display there is
# nothing to open yet: batch mode is not built.
set -euo pipefail
build=${1:-build/release}
program="$build/app/TARN"
if [ ! -x "$program" ]; then
  echo "TARN was not built (expected $program)." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: TARN opens a window, and its batch mode is not built yet. Built: $program"
  exit 0
fi
exec "$program" "F-16 sample" "$build/app/data/f16/" 2
