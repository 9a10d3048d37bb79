#!/usr/bin/env bash
# Builds the Debian packages of a built tree (the runner's, and the window's
# where the tree has the window), unpacks them into a temporary folder and
# checks that everything is where it belongs and in which package, that the
# desktop entry, the metainfo and the manual pages are valid, that the runner
# needs no newer system than it promises, that lintian finds nothing to
# complain of, and that building them again gives the same bytes. Leaves the
# runner's package in BUILD_DIR/packaging/checked for GradeInCleanRoot.sh.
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

# Usage: package OUT_DIR; builds the packages into OUT_DIR.
package() {
  if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$1" >"$1.log" 2>&1; then
    cat "$1.log" >&2
    return 1
  fi
}
# Under the strictest umask: the packages' folders must still be 755 (lintian
# checks them). cpack writes the modes of the archive's members as the umask
# gives them, so both builds use the same one.
(umask 077 && package "$work/out")
# The runner's package always; the window's in a build that has the window.
names=(sekiran-run)
for exe in "${executables[@]}"; do
  [ "$exe" = sekiran ] && names+=(sekiran)
done
debs=()
for name in "${names[@]}"; do
  found=("$work/out/${name}"_*.deb)
  if [ ${#found[@]} -ne 1 ] || [ ! -f "${found[0]}" ]; then
    echo "expected one ${name}_*.deb, found: $(ls "$work/out")" >&2
    exit 1
  fi
  debs+=("${found[0]}")
done
runnerDeb=${debs[0]}
[ "$(ls "$work/out"/*.deb | wc -l)" -eq ${#debs[@]} ] || { echo "unexpected packages: $(ls "$work/out")" >&2; exit 1; }
runner=$work/runner
dpkg-deb -x "$runnerDeb" "$runner"
# Everything installed together, for the checks that do not care which package holds a file.
root=$work/root
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$root"
done

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Usage: expect_file PATH [ROOT]
expect_file() {
  [ -f "${2:-$root}/$1" ] || fail "missing /$1 in ${2:-$root}"
}

for exe in "${executables[@]}"; do
  [ -x "$root/usr/bin/$exe" ] || fail "missing executable /usr/bin/$exe"
done
[ -x "$runner/usr/bin/sekiran-run" ] || fail "the runner's package lacks /usr/bin/sekiran-run"
[ ! -e "$runner/usr/bin/sekiran" ] || fail "the runner's package holds the window"
for example in add clear copy multiply compare halve; do
  expect_file "usr/share/sekiran/examples/$example.sek" "$runner"
done
runnerDoc=usr/share/doc/sekiran-run
for doc in sekiran-run.md copyright changelog.gz examples/moodle/sekiran-multiply-coderunner.xml \
  examples/moodle/vpl/cases.txt examples/gradescope/cases.txt examples/prairielearn/multiply/tests/cases.txt; do
  expect_file "$runnerDoc/$doc" "$runner"
done
# The platforms run these as programs.
for script in examples/moodle/vpl/vpl_evaluate.sh examples/prairielearn/multiply/tests/run.sh \
  examples/gradescope/run_autograder examples/gradescope/setup.sh; do
  expect_file "$runnerDoc/$script" "$runner"
  mode=$(stat -c %a "$runner/$runnerDoc/$script" 2>/dev/null || true)
  [ "$mode" = 755 ] || fail "/$runnerDoc/$script has mode $mode, not 755"
done
"$(dirname "$0")/CheckSymbols.sh" "$runner/usr/bin/sekiran-run" || fail "the packaged runner needs newer symbols"
pages=()
for section in man1 ja/man1; do
  pages+=("usr/share/man/$section/sekiran-run.1.gz")
  expect_file "usr/share/man/$section/sekiran-run.1.gz" "$runner"
done
runnerDepends=$(dpkg-deb -f "$runnerDeb" Depends)
# SHLIBDEPS: the C and C++ runtimes, and nothing of Qt, X or fonts.
case "$runnerDepends" in *libstdc++6*) ;; *) fail "the runner's Depends lacks the shared libraries: $runnerDepends" ;; esac
case "$runnerDepends" in *qt* | *fonts* | *libx* | *libgl*) fail "the runner depends on the window's libraries: $runnerDepends" ;; esac
[ "$(dpkg-deb -f "$runnerDeb" Package)" = sekiran-run ] || fail "the runner's package name"
version=$(dpkg-deb -f "$runnerDeb" Version)
summary="runner $(basename "$runnerDeb") (Depends: $runnerDepends)"

if [ ${#debs[@]} -gt 1 ]; then
  deb=${debs[1]}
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
  for doc in copyright changelog.gz; do
    expect_file "usr/share/doc/sekiran/$doc"
  done
  for section in man1 ja/man1; do
    pages+=("usr/share/man/$section/sekiran.1.gz")
  done
  # No file belongs to both packages: dpkg refuses to install such a pair.
  shared=$(comm -12 <(dpkg-deb -c "$runnerDeb" | awk '$1 !~ /^d/ { print $NF }' | sort) \
    <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort))
  [ -z "$shared" ] || fail "files in both packages: $shared"
  depends=$(dpkg-deb -f "$deb" Depends)
  case "$depends" in *fonts-ipafont*) ;; *) fail "Depends lacks fonts-ipafont: $depends" ;; esac
  case "$depends" in *"sekiran-run (= $version)"*) ;; *) fail "Depends lacks sekiran-run (= $version): $depends" ;; esac
  case "$depends" in *libqt6widgets6*) ;; *) fail "Depends lacks the shared libraries: $depends" ;; esac
  [ "$(dpkg-deb -f "$deb" Package)" = sekiran ] || fail "package name"
  recommends=$(dpkg-deb -f "$deb" Recommends)
  case "$recommends" in *qt6-wayland*) ;; *) fail "Recommends lacks qt6-wayland: $recommends" ;; esac
  # The release's date as the metainfo lists it.
  released=$(sed -n "s/.*<release version=\"$version\" date=\"\([0-9-]*\)\".*/\1/p" "$root/$metainfo" 2>/dev/null || true)
  [ -n "$released" ] || fail "the metainfo lists no release $version"
  desktop-file-validate "$root/$desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$root/$metainfo" || fail "appstreamcli validate"
  summary="$summary, window $(basename "$deb") (Depends: $depends)"
fi
# Without the window, the date the runner's page gives.
[ -n "${released:-}" ] || released=$(zcat "$runner/usr/share/man/man1/sekiran-run.1.gz" | sed -n 's/^\.TH [^ ]* 1 \([0-9-]*\) .*/\1/p')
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

# The installed runner works on an installed example.
output=$("$runner/usr/bin/sekiran-run" "$runner/usr/share/sekiran/examples/add.sek" --set 1=2) ||
  fail "sekiran-run exited $?"
case "$output" in *$'hole\t2\t2'*) ;; *) fail "sekiran-run printed: $output" ;; esac

# Errors and warnings fail; information and pedantic tags do not. In CI this
# runs as root, which lintian only warns about on standard error.
if ! lintian --fail-on error,warning --tag-display-limit 0 "${debs[@]}" >"$work/lintian.log" 2>&1; then
  fail "lintian: $(cat "$work/lintian.log")"
fi

# Everything that packaging makes is made anew, a second later: the compressed
# pages and changelog, the staged and stripped files, the archives.
find "$build/packaging" -name '*.gz' -delete
cmake --build "$build" --target sekiran-compressed-docs >"$work/rebuild.log" 2>&1 ||
  { cat "$work/rebuild.log" >&2; exit 1; }
sleep 1
(umask 077 && package "$work/again")
for first in "${debs[@]}"; do
  again=$work/again/$(basename "$first")
  if ! cmp "$first" "$again"; then
    fail "a second build of $(basename "$first") differs: $(diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$again") | head -20)"
  fi
done
# For the check that installs the runner into a clean system.
mkdir -p "$build/packaging/checked"
rm -f "$build/packaging/checked"/*.deb
cp "$runnerDeb" "$build/packaging/checked/"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; package contents:" >&2
  (cd "$root" && find . | sort) >&2
  exit 1
fi
echo "packages $summary: contents, metadata, manual pages, symbols, lintian and a second build OK"
