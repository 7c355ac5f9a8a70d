#!/usr/bin/env bash
# Sets up, builds and runs the viewer on the bundled demo scene.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display to open a window on; playing the headless demo walkthrough instead" >&2
  exec ./build/mav --headless --script demo/walkthrough.mavs "$@"
fi
exec ./build/mav "$@"
