#!/usr/bin/env bash
# Starts TARN from an optimised build on the bundled sample aircraft (the
# F-16 text data folder copied beside the program as "data/f16/").
# With a display: the main window, titled "F-16 sample", with the simulation
# tab as the first command (start function 2); until TARN's own options
# have been saved it writes a first-flight configuration into the per-user
# folder (see below and first_flight.sh).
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
  # A first flight that flies: trimmed with the engine running, airborne at
  # 1000 m and 150 m/s (a speed the F-16 sample trims at) over an invented
  # airfield, with the control channels on, all six "Pilot" and "SAS"
  # switches of the Simulation tab: the pilot model's pitch, bank and
  # sideslip holds and the pitch, roll and yaw dampers. The sample airframe,
  # like the aircraft without its flight-control system, is unstable in
  # pitch, and a stick or pedal left off centre would roll it on into a
  # spiral; the holds bring it to a new steady attitude. Every key not
  # written here keeps the program's default.
  first_flight=$(cat <<'INI'
[InitialConditions]

Latitude_deg: 47
Latitude_min: 23
Latitude_sec: 12
Latitude_hdr: 0
Longitude_deg: 11
Longitude_min: 37
Longitude_sec: 48
Longitude_hdr: 0
Airspeed0: 150
Altitude: 1000
Heading: 90
Path: 0
Roll: 0
GroundFlag: 0
EngineON: 1
TrimOnInit: 1

FreezeTime: 2

NumberOfAirports: 1
Airports: 
Brackenmoor Field (invented)
11  37  48  0  47  23  12  0  90
PositionNumber: 0
PredefinedPosition: 1

[CTRL]

SAS_on_h: 1
SAS_on_a: 1
SAS_on_r: 1
Pilot_on_h: 1
Pilot_on_a: 1
Pilot_on_r: 1
INI
)
  user_dir="${HOME:?HOME is not set}/.tarn"
  ini="$user_dir/tarn.ini"
  if [ ! -e "$ini" ]; then
    mkdir -p "$user_dir"
    printf '%s\n' "$first_flight" > "$ini"
    wrote="wrote a first-flight configuration to $ini"
  elif bash "$(dirname "$0")/first_flight.sh" "$ini" "$first_flight"; then
    wrote="wrote the first-flight start and switches into $ini"
  else
    wrote=""
  fi
  if [ -n "$wrote" ]; then
    echo "First flight: $wrote"
    echo "(trimmed, engine on, 1000 m and 150 m/s over Brackenmoor Field,"
    echo "pilot model and stability augmentation on pitch, roll and yaw)."
  fi
  echo "Flying: Start, then Run on the Simulation tab; see \"Flying keys\" in README.md."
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
