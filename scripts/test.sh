#!/usr/bin/env bash
# Sets up, builds and runs every test, in the tree and with the flags of scripts/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=${MAV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAV_WERROR=ON "$@"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
