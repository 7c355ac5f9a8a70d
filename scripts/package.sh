#!/usr/bin/env bash
# Makes the Debian package, checks that its Depends name the package of every shared library the
# viewer links, installs it with apt-get and runs the installed viewer: --version, and a scripted
# run of the installed demo in a window on a virtual display. The package is removed again at
# the end (MAV_PACKAGE_KEEP=1 keeps it installed). Builds in the tree of scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=${MAV_BUILD_DIR:-build}
./scripts/build.sh mav demo_scene
rm -f "$build"/mav_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/mav_*.deb)
echo "package: $deb"

fail() { echo "package: $*" >&2; exit 1; }

# Each library the viewer links (its NEEDED entries, where ldd finds them) belongs to a package
# that Depends names.
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: Depends: $depends"
depends_names=$(echo "$depends" | tr ',' '\n' | sed -e 's/[(|].*//' -e 's/[[:space:]]//g')
for lib in $(readelf -d "$build/mav" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  path=$(ldd "$build/mav" | awk -v lib="$lib" '$1 == lib { print $3 }')
  [ -n "$path" ] || fail "ldd does not find $lib"
  owner=""
  for candidate in "$path" "$(readlink -f "$path")" "/usr$path" "${path#/usr}"; do
    owner=$(dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1) && [ -n "$owner" ] && break
  done
  [ -n "$owner" ] || fail "no package holds $path"
  echo "$depends_names" | grep -qx "$owner" || fail "Depends does not name $owner (for $lib)"
done
echo "package: Depends names the package of every library mav links"

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
remove() {
  if [ "${MAV_PACKAGE_KEEP:-0}" != 1 ]; then
    "${as_root[@]}" apt-get remove -y -qq mav > /dev/null || true
  fi
}
trap remove EXIT
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "./$deb" > /dev/null

/usr/bin/mav --version | grep -q "^mav " || fail "the installed mav does not say its version"
work=$(mktemp -d)
trap 'rm -rf "$work"; remove' EXIT
cat > "$work/installed.mavs" << SCRIPT
wait 5
frames 30
screenshot $work/opening.png
dump scene_number
tap Q
SCRIPT
out=$(XDG_STATE_HOME="$work" XDG_CONFIG_HOME="$work" ALSOFT_DRIVERS=null \
  xvfb-run -a /usr/bin/mav --script "$work/installed.mavs")
echo "$out" | grep -q '{"scene_number":0}' || fail "the installed demo did not reach the opening: $out"
[ -s "$work/opening.png" ] || fail "no screenshot from the installed viewer"
echo "package: the installed viewer plays the installed demo"
