#!/usr/bin/env bash
# Configures the build tree ($MAV_BUILD_DIR, default build) with the project's flags and builds
# the given targets (every one when none is given). Every script that builds the viewer goes
# through here, so that none of them rebuilds what another built.
#   scripts/build.sh [--cmake ARG]... [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MAV_BUILD_DIR:-build}
cmake_args=()
while [ $# -gt 0 ] && [ "$1" = "--cmake" ]; do
  cmake_args+=("$2")
  shift 2
done
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAV_WERROR=ON \
  "${cmake_args[@]}" > /dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" "${targets[@]}"
