#!/usr/bin/env bash
# Makes the README's picture of the mosaic: generated recordings of one event (three cameras,
# one with a second video stream), aligned from their sound, shown in the mosaic under a
# virtual display. Run from the source folder after a build; writes docs/recordings-mosaic.png.
set -euo pipefail
build=${1:-build}
out=docs/recordings-mosaic.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make="$build/demo/mav_make_recordings"
"$make" --out "$work" --fps 30 --duration 20 --size 640x360 --tag 1 stage >/dev/null
"$make" --out "$work" --fps 25 --duration 18 --size 640x360 --tag 3 --offset 1.5 hall >/dev/null
"$make" --out "$work" --fps 60 --duration 16 --size 640x360 --tag 5 --offset -0.8 \
  --second-video desk >/dev/null
cat >"$work/shot.mavs" <<SCRIPT
wait 3
tap M
tap Tab
pointer 700 600
frames 2
screenshot $PWD/$out
SCRIPT
ALSOFT_DRIVERS=null xvfb-run -a "$build/mav" --script "$work/shot.mavs" --align \
  "$work/stage.mp4" "$work/hall.mp4" "$work/desk.mp4"
echo "wrote $out"
