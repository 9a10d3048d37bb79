#!/usr/bin/env bash
# Builds the Debian package of a built tree, unpacks it into a temporary folder
# and checks that everything is where it belongs, that the desktop entry, the
# metainfo and the manual pages are valid, that lintian finds nothing to
# complain of, and that building it again gives the same bytes.
# Usage: CheckPackage.sh BUILD_DIR APP_ID EXECUTABLE...
set -euo pipefail

build=$1
appId=$2
shift 2
executables=("$@")

for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli lintian groff preconv lexgrog; do
  if ! command -v "$tool" >/dev/null; then
    echo "missing $tool (packages: dpkg-dev, file, desktop-file-utils, appstream, lintian, groff-base, man-db)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The time stamps come from the commit (see SourceDateEpoch.cmake); outside a
# git checkout any fixed time shows whether two builds agree.
if ! git -C "$(dirname "$0")" rev-parse --git-dir >/dev/null 2>&1; then
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1700000000}
fi

# Usage: package OUT_DIR; prints the path of the one .deb it built.
package() {
  if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$1" >"$1.log" 2>&1; then
    cat "$1.log" >&2
    return 1
  fi
  local debs=("$1"/*.deb)
  if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "expected one .deb, found: ${debs[*]}" >&2
    return 1
  fi
  echo "${debs[0]}"
}
# Under the strictest umask: the package's folders must still be 755 (lintian
# checks them). cpack writes the modes of the archive's members as the umask
# gives them, so both builds use the same one.
deb=$(umask 077 && package "$work/out")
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
for doc in sekiran-run.md copyright changelog.gz examples/moodle/sekiran-multiply-coderunner.xml \
  examples/moodle/vpl/vpl_evaluate.sh examples/prairielearn/multiply/tests/run.sh examples/gradescope/run_autograder; do
  expect_file "usr/share/doc/sekiran/$doc"
done
pages=()
for section in man1 ja/man1; do
  for exe in "${executables[@]}"; do
    pages+=("usr/share/man/$section/$exe.1.gz")
  done
done
version=$(dpkg-deb -f "$deb" Version)
# The release's date as the metainfo lists it.
released=$(sed -n "s/.*<release version=\"$version\" date=\"\([0-9-]*\)\".*/\1/p" "$root/$metainfo" 2>/dev/null || true)
[ -n "$released" ] || fail "the metainfo lists no release $version"
for page in "${pages[@]}"; do
  expect_file "$page"
  [ -f "$root/$page" ] || continue
  # .TH NAME SECTION DATE "Sekiran VERSION" ...: the package's version and its release's date.
  heading=$(zcat "$root/$page" | grep -m1 '^\.TH ' || true)
  case "$heading" in
    ".TH "*" 1 $released \"Sekiran $version\" "*) ;;
    *) fail "/$page is headed '$heading', not for $version of $released" ;;
  esac
  # groff -ww shows every warning, also lines it cannot break at 80 columns.
  warnings=$(zcat "$root/$page" | preconv -e UTF-8 | groff -ww -z -Tutf8 -man 2>&1) ||
    fail "groff failed on /$page"
  [ -z "$warnings" ] || fail "groff warns on /$page: $warnings"
  lexgrog "$root/$page" >/dev/null || fail "lexgrog finds no NAME line in /$page"
done
unexpected=$(cd "$root" && find . -type f ! -path './usr/*')
[ -z "$unexpected" ] || fail "files outside /usr: $unexpected"

depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *fonts-ipafont*) ;; *) fail "Depends lacks fonts-ipafont: $depends" ;; esac
# SHLIBDEPS: the C++ runtime comes from the executables' own libraries.
case "$depends" in *libstdc++6*) ;; *) fail "Depends lacks the shared libraries: $depends" ;; esac
[ "$(dpkg-deb -f "$deb" Package)" = sekiran ] || fail "package name"
recommends=$(dpkg-deb -f "$deb" Recommends)
case "$recommends" in *qt6-wayland*) ;; *) fail "Recommends lacks qt6-wayland: $recommends" ;; esac

desktop-file-validate "$root/$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/$metainfo" || fail "appstreamcli validate"

# The installed runner works on an installed example.
if [ -x "$root/usr/bin/sekiran-run" ]; then
  output=$("$root/usr/bin/sekiran-run" "$root/usr/share/sekiran/examples/add.sek" --set 1=2) ||
    fail "sekiran-run exited $?"
  case "$output" in *$'hole\t2\t2'*) ;; *) fail "sekiran-run printed: $output" ;; esac
fi

# Errors and warnings fail; information and pedantic tags do not. In CI this
# runs as root, which lintian only warns about on standard error.
if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
  fail "lintian: $(cat "$work/lintian.log")"
fi

# Everything that packaging makes is made anew, a second later: the compressed
# pages and changelog, the staged and stripped files, the archives.
find "$build/packaging" -name '*.gz' -delete
cmake --build "$build" --target sekiran-compressed-docs >"$work/rebuild.log" 2>&1 ||
  { cat "$work/rebuild.log" >&2; exit 1; }
sleep 1
again=$(umask 077 && package "$work/again")
if ! cmp "$deb" "$again"; then
  fail "a second build of the package differs: $(diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") | head -20)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; package contents:" >&2
  (cd "$root" && find . | sort) >&2
  exit 1
fi
echo "package $(basename "$deb"): contents, Depends ($depends), metadata, manual pages, lintian and a second build OK"
