#!/usr/bin/env bash
# Sets up, builds the viewer and its demo production (nothing else), and runs it. The build tree
# and its flags are those of scripts/test.sh, so that neither rebuilds what the other built.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=${MAV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAV_WERROR=ON > /dev/null
cmake --build "$build" --target mav demo_scene
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display to open a window on; playing the headless demo walkthrough instead" >&2
  exec "./$build/mav" --headless --script demo/walkthrough.mavs "$@"
fi
exec "./$build/mav" "$@"
