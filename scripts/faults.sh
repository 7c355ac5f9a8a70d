#!/usr/bin/env bash
# The viewer against the faults of the outside world: killed at random moments while it writes
# its store, and given the tables of bad files (scenes, media, pictures, fonts, stores, scripts
# and special paths). Anyone can run it; CI runs the short form.
#   ./scripts/faults.sh            # 300 SIGKILL runs and every bad-file table
#   ./scripts/faults.sh --short    # 20 SIGKILL runs and the tables, for CI
#   ./scripts/faults.sh --kills N  # N SIGKILL runs
# Builds in build/ (MAV_BUILD_DIR) unless it is there. Exits 1 at the first fault found.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=300
case "${1:-}" in
  --short) kills=20 ;;
  --kills) kills=${2:?--kills needs a number} ;;
  "") ;;
  *) echo "usage: scripts/faults.sh [--short | --kills N]" >&2; exit 2 ;;
esac
build=${MAV_BUILD_DIR:-build}
if [ ! -x "$build/mav" ] || [ ! -x "$build/tests/mav_desktop_tests" ]; then
  ./scripts/build.sh
fi
mav=$build/mav
work=$(mktemp -d "${TMPDIR:-/tmp}/mav-faults-XXXXXX")
trap 'rm -rf "$work"' EXIT

# 1. The bad-file tables: each is a test of the suite, run here on its own.
echo "faults: the bad-file tables"
"$build/tests/mav_tests" --gtest_brief=1 \
  --gtest_filter='FileReader.*:StoreFile.*:SceneFile.ReportsEveryProblemWithItsPath:SceneFile.AKeyGivenTwiceIsAnErrorWithItsPath:SceneFile.BrokenDocumentsGiveAnErrorNotACrash'
"$build/tests/mav_desktop_tests" --gtest_brief=1 \
  --gtest_filter='BadFiles.*:ExitStatus.*:DesktopPicture.*:DesktopMedia.*:DesktopVideo.ATruncated*:DesktopVideo.AFileDamaged*:DesktopVideo.AFileGone*:DesktopVideo.AFileThatIsNot*:DesktopVideo.FilesThatRefer*:DesktopAudioSilent.*:DesktopRender.AFontThatIsNot*:BrokenScene.*'

# 2. SIGKILL at a random moment of a run that keeps changing its settings: the store file is
# always a whole store (never torn, never set aside), whatever the moment.
echo "faults: $kills runs killed at random moments while they write the store"
script=$work/churn.mavs
{
  echo "frames 400"
  for k in 1 2 3 4 5 6 7 8; do
    echo "tap C"
    echo "set Slider_F.value 0.$k"
    echo "set Slider_BGM.value 0.$((9 - k))"
    echo "tap C"
    echo "frames 8"
  done
} > "$script"
check=$work/check.mavs
echo "frames 1" > "$check"
store=$work/store.json
for run in $(seq 1 "$kills"); do
  # Between 0.3 and 1.5 s: from the logo to the last changes.
  delay=$(printf '0.%03d' $((RANDOM % 1000)))
  SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null "$mav" --script "$script" --store "$store" \
    > /dev/null 2>&1 &
  pid=$!
  sleep 0.3
  sleep "$delay"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  [ -e "$store" ] || continue
  cp "$store" "$work/copy.json"
  err=$("$mav" --headless --script "$check" --store "$work/copy.json" 2>&1 > /dev/null) || {
    echo "faults: run $run: the store did not load after a SIGKILL: $err" >&2
    cat "$store" >&2
    exit 1
  }
  if [ -n "$err" ] || ls "$work"/*.bad* > /dev/null 2>&1; then
    echo "faults: run $run: the store was not whole after a SIGKILL: $err" >&2
    cat "$store" >&2
    exit 1
  fi
done
echo "faults: no fault found"
