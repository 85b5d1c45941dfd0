#!/usr/bin/env bash
# Puts the first-flight configuration (the text run.sh gives: key lines of
# [InitialConditions] and [CTRL] and one airport) into an existing tarn.ini
# whose TARN options were never saved.
#
#   first_flight.sh <tarn.ini> <first-flight text>
#
# Both programs write tarn.ini whole with their defaults when it is missing,
# and Performance writes it whole again when its user saves its folders or
# PDF reader: a file that exists says nothing about TARN. TARN's own options
# count as saved when any key the first flight sets (the start position and
# conditions, the airport list and the six channel switches) holds another
# value than the default every program writes; Performance never changes
# them. Such a file is left as it is (exit 1). Otherwise those keys take
# the first flight's values and every other line stays as it was, so
# whatever Performance's user saved is kept (exit 0). The file is replaced
# whole (a temporary beside it, renamed over it) and keeps its permissions.
# Exit 2 when the file cannot be read or written.
set -euo pipefail
ini=${1:?usage: first_flight.sh <tarn.ini> <first-flight text>}
first_flight=${2:?usage: first_flight.sh <tarn.ini> <first-flight text>}
[ -r "$ini" ] || { echo "first_flight.sh: cannot read $ini" >&2; exit 2; }

tmp="$ini.tmp.$$"
trap 'rm -f "$tmp"' EXIT
status=0
awk -v ff="$first_flight" '
# The defaults of the keys the first flight sets, as a first start writes
# them (TARN_config::SetDefaults); the default airport list is one entry.
BEGIN {
  n = split("Latitude_deg -90 Latitude_min 0 Latitude_sec 0 Latitude_hdr 0 " \
            "Longitude_deg 0 Longitude_min 0 Longitude_sec 0 Longitude_hdr 0 " \
            "Airspeed0 60 Altitude 1000 Heading 0 Path 0 Roll 0 GroundFlag 0 " \
            "EngineON 0 TrimOnInit 0 FreezeTime 5 NumberOfAirports 1 PositionNumber 0 " \
            "PredefinedPosition 1 SAS_on_h 0 SAS_on_a 0 SAS_on_r 0 Pilot_on_h 0 " \
            "Pilot_on_a 0 Pilot_on_r 0", d, " ")
  for (i = 1; i < n; i += 2) default_of[d[i]] = d[i + 1]
  default_port = "South Pole"
  default_numbers = "0 0 0 0 -90 0 0 0 0"
  # The first flight: its keys in order, their values and its airport lines.
  m = split(ff, f, "\n")
  keys = 0
  for (i = 1; i <= m; i++) {
    if (f[i] ~ /^Airports:/) {
      for (j = 1; j <= 2 * want["NumberOfAirports"]; j++) port_line[j] = f[i + j]
      ports = 2 * want["NumberOfAirports"]
      i += ports
    } else if (match(f[i], /^[A-Za-z_0-9.]+:/)) {
      key = substr(f[i], 1, RLENGTH - 1)
      order[++keys] = key
      want[key] = value_of(f[i])
    }
  }
}
function value_of(line) {
  sub(/\r$/, "", line)
  sub(/^[^:]*:[ \t]*/, "", line)
  sub(/[ \t]+$/, "", line)
  return line
}
function words(line,   w, k, j, out) {
  sub(/\r$/, "", line)
  k = split(line, w, /[ \t]+/)
  out = ""
  for (j = 1; j <= k; j++) if (w[j] != "") out = out (out == "" ? "" : " ") (w[j] + 0)
  return out
}
{ line[NR] = $0 }
END {
  # Which keys the file holds, and whether each holds its default.
  saved = 0
  port_at = 0
  for (i = 1; i <= NR; i++) {
    if (match(line[i], /^[A-Za-z_0-9.]+:/)) {
      key = substr(line[i], 1, RLENGTH - 1)
      if (key == "Airports") { port_at = i; continue }
      if (!(key in default_of)) continue
      if (value_of(line[i]) + 0 != default_of[key] + 0) saved = 1
      count_at[key] = i
    }
  }
  if (port_at) {
    old_ports = ("NumberOfAirports" in count_at) ? value_of(line[count_at["NumberOfAirports"]]) + 0 : 1
    if (old_ports != 1) saved = 1
    name = line[port_at + 1]
    sub(/\r$/, "", name)
    sub(/[ \t]+$/, "", name)
    if (name != default_port || words(line[port_at + 2]) != default_numbers) saved = 1
  }
  if (saved) exit 1
  for (i = 1; i <= NR; i++) {
    if (match(line[i], /^[A-Za-z_0-9.]+:/)) {
      key = substr(line[i], 1, RLENGTH - 1)
      if (key == "Airports") {
        print line[i]
        for (j = 1; j <= ports; j++) print port_line[j]
        i += 2 * old_ports
        continue
      }
      if (key in want) {
        print key ": " want[key]
        written[key] = 1
        continue
      }
    }
    print line[i]
  }
  # Keys the file lacks (a reader finds a key anywhere in the file).
  for (k = 1; k <= keys; k++) if (!(order[k] in written)) print order[k] ": " want[order[k]]
  if (!port_at) {
    print "Airports: "
    for (j = 1; j <= ports; j++) print port_line[j]
  }
}' "$ini" > "$tmp" || status=$?
case $status in
  0) ;;
  1) exit 1 ;;
  *) echo "first_flight.sh: cannot merge into $ini" >&2; exit 2 ;;
esac
chmod --reference="$ini" "$tmp" 2>/dev/null || true
mv -f "$tmp" "$ini" || { echo "first_flight.sh: cannot replace $ini" >&2; exit 2; }
trap - EXIT
