#!/usr/bin/env bash
# Writes the README's screenshots (docs/screenshots/) from scripted runs of the bundled demo in
# a window, on a virtual display of their own, with the sound going nowhere.
#   ./scripts/screenshots.sh [BUILD_DIR]    (default: build; built first when it lacks the viewer)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/mav" ]; then
  MAV_BUILD_DIR=$build ./scripts/build.sh
fi
out="$PWD/docs/screenshots"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shoot() {  # NAME: runs $tmp/NAME.mavs in a window
  ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1440x1080x24" \
    "$build/mav" --script "$tmp/$1.mavs" > /dev/null 2> "$tmp/$1.err" ||
    { cat "$tmp/$1.err" >&2; exit 1; }
}

# The room, scene 10 already watched: the menu with watched, unwatched and unavailable rows.
cat > "$tmp/room.mavs" <<MAVS
store int Data_10 1
wait 4.1
frames 5
end VideoPlayer_0
frames 150
pointer 1250 600
frames 2
screenshot $out/room.png
MAVS
shoot room

# Scene 40 from camera B with the bar up, the pointer on pause, a subtitle on screen.
cat > "$tmp/scene.mavs" <<MAVS
wait 4.1
frames 5
end VideoPlayer_0
frames 30
call MyPointerClickUI_4_b
wait 3
click 540 600
frames 2
pointer 540 300
frames 2
screenshot $out/scene.png
MAVS
shoot scene

# The settings panel over scene 60.
cat > "$tmp/settings.mavs" <<MAVS
wait 4.1
frames 5
end VideoPlayer_0
frames 30
call MyPointerClickUI_6_a
wait 4
tap C
frames 5
pointer 740 460
press
frames 1
release
frames 2
screenshot $out/settings.png
MAVS
shoot settings
echo "screenshots: written to docs/screenshots/"
