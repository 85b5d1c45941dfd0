#!/usr/bin/env bash
# Starts TARN from an optimised build on the bundled sample aircraft (the
# F-16 text data folder copied beside the program as "data/f16/").
# With a display: the main window, titled "F-16 sample", with the simulation
# tab as the first command (start function 2).
# Without one: a batch stability analysis (start function 1) with the batch
# parameter file "data/batch/f16_stability.txt", run in the program's folder;
# it writes its results to "out/f16_stability.txt" there and ends by itself.
# The program's diagnostics go to "TARN.err" in the per-user folder.
set -euo pipefail
build=${1:-build/release}
program="$build/app/TARN"
if [ ! -x "$program" ]; then
  echo "TARN was not built (expected $program)." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$program" "F-16 sample" "$build/app/data/f16/" 2
fi

folder="$(cd "$build/app" && pwd)"
results="$folder/out/f16_stability.txt"
mkdir -p "$folder/out"
rm -f "$results"
echo "No display: batch stability analysis of the F-16 sample (data/batch/f16_stability.txt) ..."
status=0
(cd "$folder" && ./TARN "F-16 sample" data/f16/ 1 data/batch/f16_stability.txt) || status=$?
if [ "$status" -ne 0 ]; then
  echo "The batch run failed with exit code $status (its messages are in TARN.err of the per-user folder)." >&2
  exit "$status"
fi
cat "$results"
echo
echo "Results: $results"
