#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them (or all) from its corpus.
#   ./scripts/fuzz.sh TARGET [SECONDS]   # one target, 60 s unless told otherwise
#   ./scripts/fuzz.sh all [SECONDS]      # every target in turn
#   ./scripts/fuzz.sh list               # the targets
# New inputs go to the working corpus in the build tree; the seeds in fuzz/corpus/ stay as they
# are. A crash, a hang or a leak stops the run with status 1 and prints the input that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET|all|list [SECONDS]}
seconds=${2:-60}
build=${MAV_FUZZ_BUILD_DIR:-build-fuzz}

MAV_SETUP_FUZZ=1 ./scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
  -DMAV_FUZZ=ON -DMAV_DESKTOP=OFF -DMAV_BENCH=OFF > /dev/null
cmake --build "$build" --target mav_fuzz

manifest="$build/fuzz/targets.txt"
if [ "$target" = list ]; then
  cut -d' ' -f1 "$manifest"
  exit 0
fi
if [ "$target" != all ] && ! grep -q "^$target " "$manifest"; then
  echo "fuzz: no target $target (one of: $(cut -d' ' -f1 "$manifest" | tr '\n' ' '))" >&2
  exit 2
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Prints the input libFuzzer saved for a failure, so that a CI log is enough to reproduce it;
# a large one is compressed first.
show_artifact() {
  local file=$1 bin=$2 size
  size=$(stat -c %s "$file")
  if [ "$size" -le 4096 ]; then
    echo "fuzz: reproducing input $(basename "$file") ($size bytes), base64:"
    base64 -w 76 "$file"
    echo "fuzz: as hex:"
    od -A d -t x1z -v "$file"
    echo "fuzz: to reproduce: base64 -d > input <<< '...' && $bin input"
  else
    echo "fuzz: reproducing input $(basename "$file") ($size bytes), gzip then base64:"
    gzip -9 -c "$file" | base64 -w 76
    echo "fuzz: to reproduce: base64 -d <<< '...' | gunzip > input && $bin input"
  fi
}

run_one() {
  local name=$1 max_len=$2 timeout=$3 dict=$4
  local bin="$build/fuzz/fuzz_$name"
  local work="$build/fuzz/corpus/$name" artifacts="$build/fuzz/artifacts/$name"
  local log="$build/fuzz/logs/$name.log"
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  rm -f "$artifacts"/*
  local corpora=("$work" "fuzz/corpus/$name")
  [ -d "$build/fuzz/extra_seeds/$name" ] && corpora+=("$build/fuzz/extra_seeds/$name")
  local args=(-max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout"
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ "$dict" != - ] && args+=(-dict="$dict")
  echo "fuzz: $name for ${seconds}s (max_len $max_len, timeout ${timeout}s)"
  local status=0
  "$bin" "${args[@]}" "${corpora[@]}" > "$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done [0-9]+ runs' "$log" | tr '\n' ' '
  echo
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $name FAILED (status $status); the end of $log:"
    tail -n 60 "$log"
    local found=0
    for f in "$artifacts"/*; do
      [ -f "$f" ] || continue
      show_artifact "$f" "$bin"
      found=1
    done
    [ "$found" = 1 ] || echo "fuzz: no input was saved"
    return 1
  fi
}

failed=0
while read -r name max_len timeout dict; do
  [ "$target" = all ] || [ "$target" = "$name" ] || continue
  run_one "$name" "$max_len" "$timeout" "$dict" || failed=1
done < "$manifest"
exit "$failed"
