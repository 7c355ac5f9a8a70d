#!/usr/bin/env bash
# Long runs that show whether memory grows with viewing (not part of CI).
#   ./scripts/soak.sh desktop [MINUTES]   # the viewer in a window under Xvfb, 10 minutes
#   ./scripts/soak.sh sim [HOURS]         # the simulated engine, 24 hours of viewing
#   ./scripts/soak.sh                     # both
# Every scene of the menu is visited first, then the run goes on through the scenes, keys and
# settings; the resident memory is sampled every 10 s (every 1/60 of the run for the simulated
# one) and the growth printed: the median of the last minute against that of the second (the
# desktop rule is at most 3 MB). Builds in build/ (MAV_BUILD_DIR) unless it is there.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-both}
build=${MAV_BUILD_DIR:-build}
if [ ! -x "$build/mav" ]; then
  ./scripts/build.sh
fi
mav=$(realpath "$build/mav")
work=$(mktemp -d "${TMPDIR:-/tmp}/mav-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT

# A script of viewing: every scene of the menu once, then scene after scene with angles, pauses
# and the settings panel in turn, for about the given number of simulated seconds.
viewing_script() {
  local seconds=$1 k b
  local buttons
  buttons=$(grep -o '^  X([0-9a-d_]*' ui/menu_buttons.h | sed 's/  X(//')
  echo "frames 1000"
  # Every scene, each of its angles, paused and resumed, its family's next takes, and the
  # settings panel once: all that the viewer shows, shown once before the second minute.
  for b in $buttons; do
    printf 'call MyPointerClickUI_%s\nframes 30\n' "$b"
    printf 'tap W\nframes 10\ntap W\nframes 10\ntap W\nframes 10\ntap W\nframes 10\n'
    printf 'tap S\nframes 5\ntap S\nframes 5\n'
    # A family's clips end into its next takes (40 into 41 to 43, and so on).
    printf 'end mPlayer_a\nframes 20\nend mPlayer_a\nframes 20\nend mPlayer_a\nframes 20\n'
  done
  printf 'tap C\nframes 30\ntap C\nframes 30\n'
  local rounds=$((seconds / 25 + 1))
  k=0
  while [ "$k" -lt "$rounds" ]; do
    for b in $buttons; do
      k=$((k + 1))
      printf 'call MyPointerClickUI_%s\nframes 600\ntap W\nframes 300\ntap S\nframes 60\n' "$b"
      printf 'tap S\nframes 300\ntap C\nset Slider_BGM.value 0.%d\ntap C\nframes 240\n' $((k % 10))
      [ "$k" -lt "$rounds" ] || break
    done
  done
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2> /dev/null || echo 0; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print 0 }'; }

# Samples pid's resident memory every interval seconds (tenths allowed) until it ends or
# duration seconds pass; one line "seconds kB" each.
sample() {
  local pid=$1 interval=$2 duration=$3 start now
  start=$(date +%s.%N)
  while kill -0 "$pid" 2> /dev/null; do
    now=$(date +%s.%N)
    awk -v a="$start" -v b="$now" -v d="$duration" 'BEGIN { exit !(b - a <= d) }' || break
    echo "$(awk -v a="$start" -v b="$now" 'BEGIN { printf "%.1f", b - a }') $(rss_kb "$pid")"
    sleep "$interval"
  done
}

# The median of the samples in [from, to) against that of the last (to - from) seconds.
report() {
  local samples=$1 from=$2 to=$3 label=$4
  local end early late
  end=$(tail -n 1 "$samples" | cut -d' ' -f1)
  early=$(awk -v a="$from" -v b="$to" '$1 >= a && $1 < b { print $2 }' "$samples" | median)
  late=$(awk -v a="$end" -v w="$to" -v f="$from" '$1 > a - (w - f) { print $2 }' "$samples" |
    median)
  echo "soak: $label: median resident memory $((early / 1024)) MB early, $((late / 1024)) MB" \
    "late: growth $(((late - early) / 1024)) MB ($((late - early)) kB)"
}

desktop() {
  local minutes=${1:-10}
  local seconds=$((minutes * 60))
  viewing_script $((seconds * 40)) > "$work/desktop.mavs"
  echo "soak: the viewer in a window for $minutes minutes"
  xvfb-run -a -s "-screen 0 1440x1080x24" env ALSOFT_DRIVERS=null \
    "$mav" --script "$work/desktop.mavs" --store "$work/desktop.json" > /dev/null 2>&1 &
  local runner=$!
  local pid=""
  for _ in $(seq 1 100); do
    pid=$(pgrep -n -f -- "^$mav --script $work/desktop.mavs" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "soak: the viewer did not start" >&2; return 1; }
  sample "$pid" 10 "$seconds" | tee "$work/desktop.rss"
  kill -TERM "$pid" 2> /dev/null || true
  wait "$runner" 2> /dev/null || true
  report "$work/desktop.rss" 60 120 "desktop, minute 2 against minute $minutes"
}

sim() {
  local hours=${1:-24}
  local seconds=$((hours * 3600))
  viewing_script "$seconds" > "$work/sim.mavs"
  echo "soak: the simulated engine for $hours hours of viewing"
  "$mav" --headless --script "$work/sim.mavs" > /dev/null 2>&1 &
  local pid=$!
  # The run is fast (hours of viewing in seconds): sampled every tenth of a second, and judged
  # by the second tenth of the run against the last.
  sample "$pid" 0.1 100000 > "$work/sim.rss" || true
  wait "$pid" || true
  local end
  end=$(tail -n 1 "$work/sim.rss" | cut -d' ' -f1)
  awk -v n="$(wc -l < "$work/sim.rss")" 'NR % int(n / 10 + 1) == 1' "$work/sim.rss"
  report "$work/sim.rss" "$(awk -v e="$end" 'BEGIN { print e / 10 }')" \
    "$(awk -v e="$end" 'BEGIN { print e / 5 }')" "simulated, the second tenth of the run against the last"
}

case "$what" in
  desktop) desktop "${2:-10}" ;;
  sim) sim "${2:-24}" ;;
  both) desktop 10 && sim 24 ;;
  *) echo "usage: scripts/soak.sh [desktop [MINUTES] | sim [HOURS]]" >&2; exit 2 ;;
esac
