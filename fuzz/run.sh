#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD_DIR for SECONDS each:
#   fuzz/run.sh BUILD_DIR SECONDS [target ...]     (default: every target)
# FUZZ_PARALLEL targets run at a time (default 2); with FUZZ_RUNS set a
# target also stops after that many executions. Each target's corpus
# (BUILD_DIR/corpus/<target>) is seeded from the sample data and the test
# fixtures; crashes, timeouts, out-of-memory inputs and inputs slower than a
# second go to BUILD_DIR/artifacts/<target>/, and each log to
# BUILD_DIR/logs/<target>.log. The summary lists executions and findings.
# A finding is fixed and its input copied to fuzz/regressions/<target>/,
# which the test suite replays.
set -uo pipefail

BUILD=${1:?build folder}
SECONDS_EACH=${2:-600}
shift 2 || true
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PARALLEL=${FUZZ_PARALLEL:-2}
ALL=(table_file text_folder xml_aircraft configuration performance_file batch_file surface_grid flight_record)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL[@]}")

FIX=$ROOT/tests/fixtures
# Files of the folder target in the order of tarn_fuzz::folder_files(): a
# seed is the file's index as one byte followed by its content.
FOLDER_FILES=(controls.cfg landing_gear.cfg gmas.cfg power.cfg thrust.cfg aero.cfg aero2.cfg
              aero/Cx.txt aero/Alfa_max.txt aero/aero2.txt aero/ctrl2.txt aero/alfamax2.txt
              aero/Cmda_prim_ma2.txt)

seed() {
  local target=$1 dir=$BUILD/corpus/$1
  mkdir -p "$dir"
  case $target in
    table_file)
      cp "$ROOT"/data/*/aero/*.txt "$ROOT"/data/*/thrust.cfg "$FIX"/aircraft_data/tables/* \
         "$FIX"/aircraft_data/folders/*/aero/*.txt "$FIX"/aircraft_data/folders/*/*thrust.cfg \
         "$dir"/ 2>/dev/null ;;
    text_folder)
      local i=0
      for f in "${FOLDER_FILES[@]}"; do
        { printf "\\x$(printf %02x $i)"; cat "$FIX/aircraft_data/folders/type1/$f"; } > "$dir/seed_$i"
        # The shipped samples give the files their real sizes.
        for sample in light f16; do
          [ -f "$ROOT/data/$sample/$f" ] &&
            { printf "\\x$(printf %02x $i)"; cat "$ROOT/data/$sample/$f"; } > "$dir/sample_${sample}_$i"
        done
        i=$((i + 1))
      done ;;
    xml_aircraft)
      cp "$ROOT"/data/xml/*.xml "$FIX"/aircraft_data/xml/*.xml "$FIX"/aircraft_data/xml_aircraft/*.xml \
         "$dir"/ 2>/dev/null ;;
    configuration)
      cp "$FIX"/foundation/tarn.ini.golden "$dir"/ ;;
    performance_file)
      cp "$FIX"/aircraft_data/perf/*.txt "$dir"/ ;;
    batch_file)
      cp "$ROOT"/data/batch/*.txt "$dir"/ ;;
    flight_record)
      # A header line and rows of 35 numbers, as a recording writes them,
      # and the committed regression inputs.
      cp "$ROOT"/fuzz/regressions/flight_record/*-* "$dir"/ 2>/dev/null
      awk 'BEGIN { printf "T U V W X Y Hagl Hasl\n";
                   for (r = 0; r < 40; ++r) { for (c = 0; c < 35; ++c) printf " %.6f", r * 0.05 + c * 1.5; printf "\n" } }' \
        > "$dir/seed_recording" ;;
    surface_grid)
      # The first byte picks the reader: 0 .INP, 1 .DAT, 2 and 3 the
      # panel-method data file, 4 the results file.
      local i=0
      for f in "$ROOT"/data/*/grid/* "$FIX"/surface_grid/*; do
        [ -f "$f" ] || continue
        for k in 0 1 2 3 4; do
          { printf "\\x0$k"; cat "$f"; } > "$dir/seed_${i}_$k"
        done
        i=$((i + 1))
      done ;;
  esac
}

run_one() {
  local target=$1
  local artifacts=$BUILD/artifacts/$target/
  mkdir -p "$artifacts" "$BUILD/logs"
  seed "$target"
  # Inputs as long as the largest seed (at least 4096 bytes), so whole
  # sample files are fuzzed.
  local longest
  longest=$(find "$BUILD/corpus/$target" -type f -printf '%s\n' | sort -n | tail -1)
  [ "${longest:-0}" -lt 4096 ] && longest=4096
  local runs_limit=()
  [ -n "${FUZZ_RUNS:-}" ] && runs_limit=(-runs="$FUZZ_RUNS")
  "$BUILD/${target}_fuzz" "$BUILD/corpus/$target" -max_total_time="$SECONDS_EACH" -max_len="$longest" \
    "${runs_limit[@]}" \
    -timeout=10 -report_slow_units=1 -malloc_limit_mb=512 -rss_limit_mb=2048 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$artifacts" \
    > "$BUILD/logs/$target.log" 2>&1
  local status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/logs/$target.log" | grep -o '[0-9]*$')
  local found
  found=$(ls "$artifacts" 2>/dev/null | wc -l)
  echo "$target: exit $status, ${runs:-?} executions (at most ${SECONDS_EACH}s), $found finding(s) in $artifacts"
}

running=0
for t in "${TARGETS[@]}"; do
  if [ ! -x "$BUILD/${t}_fuzz" ]; then
    echo "no fuzz program $BUILD/${t}_fuzz" >&2
    exit 2
  fi
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
