#!/usr/bin/env bash
# Sets up, builds and runs every test (arguments go to cmake), in the tree of scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=${MAV_BUILD_DIR:-build}
cmake_args=()
for a in "$@"; do cmake_args+=(--cmake "$a"); done
./scripts/build.sh "${cmake_args[@]}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
