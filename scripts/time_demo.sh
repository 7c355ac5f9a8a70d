#!/usr/bin/env bash
# Times the generation of the bundled demo from scratch (its scene file, clips, sounds and
# pictures) and prints one line: "demo generation: SECONDS s, SIZE MB".
#   ./scripts/time_demo.sh [BUILD_DIR [make_demo_media options, e.g. --jobs 2]]
#   (BUILD_DIR defaults to build, which must hold the generators)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
for tool in make_demo_scene make_demo_media; do
  [ -x "$build/demo/$tool" ] || { echo "time_demo: build $build first ($tool)" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
start=$(date +%s%N)
"$build/demo/make_demo_scene" "$tmp/demo.scene.json" --media
"$build/demo/make_demo_media" "$tmp/demo.scene.json" "$@" > /dev/null
end=$(date +%s%N)
size=$(du -sm "$tmp" | cut -f1)
awk -v ns=$((end - start)) -v mb="$size" 'BEGIN { printf "demo generation: %.1f s, %s MB\n", ns / 1e9, mb }'

