#!/usr/bin/env bash
# Runs one GUI test program on an X server of its own, so GUI tests run side
# by side without their windows overlapping or taking each other's focus.
# Xvfb picks a free display number itself (-displayfd), which two servers
# started at the same moment cannot both get. Without Xvfb the program runs
# on the display it was given. "--screen WxH" first sets the server's screen
# size (1280x1024 unless given), for tests of windows as large as a desktop.
set -u
screen="1280x1024"
if [ "${1:-}" = "--screen" ]; then
  screen="$2"
  shift 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi
numfile=$(mktemp "${TMPDIR:-/tmp}/tarn_display.XXXXXX")
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp \
  3>"$numfile" >/dev/null 2>&1 &
xpid=$!
number=""
# Its display number is waited for 10 s, times the suite's time factor
# (TARN_TEST_TIME_FACTOR, 1 unless larger).
polls=$(awk -v f="${TARN_TEST_TIME_FACTOR:-1}" 'BEGIN { n = int(400 * f); print (n > 400 ? n : 400) }')
for _ in $(seq 1 "$polls"); do
  number=$(head -n 1 "$numfile" 2>/dev/null)
  [ -n "$number" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.025
done
rm -f "$numfile"
if [ -z "$number" ]; then
  kill "$xpid" 2>/dev/null
  echo "own_display.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
rc=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
exit "$rc"
