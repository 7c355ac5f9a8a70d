#!/usr/bin/env bash
# Sets up, builds and runs the viewer on the bundled demo scene.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build
echo "run: the desktop window is not built yet; playing the headless demo walkthrough instead" >&2
exec ./build/mav --headless --script demo/walkthrough.mavs "$@"
