#!/usr/bin/env bash
# Sets up, builds the viewer and its demo production (nothing else, in the tree of
# scripts/build.sh), and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=${MAV_BUILD_DIR:-build}
./scripts/build.sh mav demo_scene
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display to open a window on; playing the headless demo walkthrough instead" >&2
  exec "./$build/mav" --headless --script demo/walkthrough.mavs "$@"
fi
exec "./$build/mav" "$@"
