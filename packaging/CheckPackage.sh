#!/usr/bin/env bash
# Builds the Debian package of a built tree, unpacks it into a temporary folder
# and checks that everything is where it belongs and that the desktop entry
# and the metainfo are valid.
# Usage: CheckPackage.sh BUILD_DIR APP_ID EXECUTABLE...
set -euo pipefail

build=$1
appId=$2
shift 2
executables=("$@")

for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "missing $tool (packages: dpkg-dev, file, desktop-file-utils, appstream)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "expected one .deb, found: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
root=$work/root
dpkg-deb -x "$deb" "$root"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_file() {
  [ -f "$root/$1" ] || fail "missing /$1"
}

for exe in "${executables[@]}"; do
  [ -x "$root/usr/bin/$exe" ] || fail "missing executable /usr/bin/$exe"
done
desktop=usr/share/applications/$appId.desktop
metainfo=usr/share/metainfo/$appId.metainfo.xml
expect_file "$desktop"
expect_file "$metainfo"
expect_file "usr/share/icons/hicolor/scalable/apps/$appId.svg"
for size in 16 22 24 32 48 64 128 256; do
  png=usr/share/icons/hicolor/${size}x${size}/apps/$appId.png
  expect_file "$png"
  if [ -f "$root/$png" ]; then
    # The PNG header's width and height, big-endian at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$root/$png" |
      awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$width x $height" = "$size x $size" ] || fail "$png is $width x $height"
  fi
done
for example in add clear copy multiply compare halve; do
  expect_file "usr/share/sekiran/examples/$example.sek"
done
expect_file usr/share/doc/sekiran/sekiran-run.md
unexpected=$(cd "$root" && find . -type f ! -path './usr/*')
[ -z "$unexpected" ] || fail "files outside /usr: $unexpected"

depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *fonts-ipafont*) ;; *) fail "Depends lacks fonts-ipafont: $depends" ;; esac
# SHLIBDEPS: the C++ runtime comes from the executables' own libraries.
case "$depends" in *libstdc++6*) ;; *) fail "Depends lacks the shared libraries: $depends" ;; esac
[ "$(dpkg-deb -f "$deb" Package)" = sekiran ] || fail "package name"

desktop-file-validate "$root/$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/$metainfo" || fail "appstreamcli validate"

# The installed runner works on an installed example.
if [ -x "$root/usr/bin/sekiran-run" ]; then
  output=$("$root/usr/bin/sekiran-run" "$root/usr/share/sekiran/examples/add.sek" --set 1=2) ||
    fail "sekiran-run exited $?"
  case "$output" in *$'hole\t2\t2'*) ;; *) fail "sekiran-run printed: $output" ;; esac
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; package contents:" >&2
  (cd "$root" && find . | sort) >&2
  exit 1
fi
echo "package $(basename "$deb"): contents, Depends ($depends) and metadata OK"
