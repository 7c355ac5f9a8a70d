#!/usr/bin/env bash
# Builds the whole project with sanitizers in a build tree of its own and runs every test there;
# any report fails the run. The normal build is not touched.
#   ./scripts/sanitize.sh [CMAKE_ARGS...]            AddressSanitizer and UndefinedBehaviorSanitizer
#   ./scripts/sanitize.sh --thread [CMAKE_ARGS...]   ThreadSanitizer (decoders, store writer, audio)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=address
if [[ ${1:-} == --thread ]]; then
  mode=thread
  shift
fi
./scripts/setup.sh

# clang checks a little more (float-to-int overflow is part of its undefined-behaviour set).
compilers=()
if command -v clang++ > /dev/null && command -v clang > /dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi

if [[ $mode == thread ]]; then
  build=${MAV_SANITIZE_BUILD_DIR:-build-sanitize-thread}
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitize/tsan.supp}
  # The benchmarks are not tests; they would only lengthen the build.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAV_SANITIZE_THREAD=ON \
    -DMAV_BENCH=OFF "${compilers[@]}" "$@"
  cmake --build "$build"
  # ThreadSanitizer's runtime needs a fixed memory layout, which some kernels' address-space
  # randomization breaks; the tests run without it where that can be switched off.
  norandom=()
  if setarch "$(uname -m)" -R true 2> /dev/null; then norandom=(setarch "$(uname -m)" -R); fi
  "${norandom[@]}" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
  exit 0
fi

build=${MAV_SANITIZE_BUILD_DIR:-build-sanitize}
# Reports stop the test that made them; leaks are reported at exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAV_SANITIZE=ON \
  "${compilers[@]}" "$@"
cmake --build "$build"
# The tests that open a real window load X11, GL and D-Bus libraries through SDL, which leave
# allocations behind when they are unloaded; those tests keep every check but the leak check.
window_tests='^(DesktopWindow\.|DesktopViewer\.|Renderers/DesktopDemo\.|DemoInAWindow\.|DesktopRecordings\.TheMosaic|BrokenScene\.AFontThatCannotBeRead|BrokenScene\.ASoundFoundBadOnceTheWindowIsUp)'
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -E "$window_tests"
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -R "$window_tests"
