#!/usr/bin/env bash
# Installs the runner's package into a clean Debian 12 system without Qt (a
# minbase root with python3, made by debootstrap once per build tree and
# copied afresh for each run) and grades the installed examples there as each
# platform runs them. Skips (exit 77) where no such root can be made: not
# root, no debootstrap, or no Debian mirror within reach.
# Usage: GradeInCleanRoot.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$1
source=$2
skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "installing into a clean root needs chroot, which needs root"
debs=("$build"/packaging/checked/sekiran-run_*.deb)
if [ ! -f "${debs[0]}" ]; then
  echo "no runner package in $build/packaging/checked: the package test makes it" >&2
  exit 1
fi
deb=${debs[0]}

cache=$build/packaging/debian12-root
if [ ! -f "$cache/.complete" ]; then
  command -v debootstrap >/dev/null || skip "debootstrap is missing (package: debootstrap)"
  log=$build/packaging/debootstrap.log
  rm -rf "$cache.new"
  echo "making a Debian 12 minbase root in $cache, once for this build tree"
  if ! debootstrap --variant=minbase --include=python3 bookworm "$cache.new" >"$log" 2>&1; then
    rm -rf "$cache.new"
    skip "debootstrap could not make a Debian 12 root (is the Debian mirror within reach?): $(tail -3 "$log")"
  fi
  rm -rf "$cache"
  mv "$cache.new" "$cache"
  touch "$cache/.complete"
fi

work=$(mktemp -d "$build/packaging/clean-root.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
cp -a "$cache" "$root"
chroot "$root" /bin/true 2>/dev/null || skip "chroot is refused here"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# A command inside the root, with a plain environment as a grader gives.
in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "$@"
}
# Usage: json FILE EXPRESSION; prints the expression of the parsed file `r`.
json() {
  python3 -c "import json, sys; r = json.load(open(sys.argv[1])); print($2)" "$1"
}

packages() {
  chroot "$root" dpkg-query -W -f '${Package}\n' | sort
}
before=$(packages)
qt=$(grep -i 'qt' <<<"$before" || true)
[ -z "$qt" ] || fail "the clean root already has Qt: $qt"
cp "$deb" "$root/tmp/"
if ! chroot "$root" dpkg -i "/tmp/$(basename "$deb")" >"$work/dpkg.log" 2>&1; then
  fail "dpkg -i in the clean root: $(cat "$work/dpkg.log")"
fi
added=$(comm -13 <(echo "$before") <(packages))
[ "$added" = sekiran-run ] || fail "installing the runner brought more than itself: $added"

examples=/usr/share/doc/sekiran-run/examples
programs=/usr/share/sekiran/examples

# Gradescope: the zip's files in /autograder/source, the submission beside.
mkdir -p "$root/autograder/source" "$root/autograder/submission"
cp -p "$root$examples/gradescope/run_autograder" "$root$examples/gradescope/cases.txt" "$root/autograder/source/"
cp "$root$programs/multiply.sek" "$root/autograder/submission/answer.sek"
in_root /autograder/source/run_autograder || fail "run_autograder exited $?"
got=$(json "$root/autograder/results/results.json" "r['score'], sum(t['max_score'] for t in r['tests']), r['tests'][0]['name']" ||
  true)
[ "$got" = "6 6 answer.sek: 3x4" ] || fail "Gradescope's results: $got"

# PrairieLearn: the question's tests in /grade/tests, the upload in /grade/student.
mkdir -p "$root/grade/tests" "$root/grade/student"
cp -p "$root$examples/prairielearn/multiply/tests/run.sh" "$root$examples/prairielearn/multiply/tests/cases.txt" \
  "$root/grade/tests/"
cp "$root$programs/multiply.sek" "$root/grade/student/answer.sek"
in_root /grade/tests/run.sh || fail "run.sh exited $?"
got=$(json "$root/grade/results/results.json" "r['gradable'], r['score'], r['tests'][0]['name']" || true)
[ "$got" = "True 1 answer.sek: 3x4" ] || fail "PrairieLearn's results: $got"

# VPL: the execution files and the submission in one folder, with the
# environment VPL writes, the activity's maximum grade 100.
mkdir -p "$root/home/vpl"
cp -p "$root$examples/moodle/vpl/vpl_evaluate.sh" "$root$examples/moodle/vpl/cases.txt" "$root/home/vpl/"
cp "$root$programs/add.sek" "$root/home/vpl/mine.sek"
printf 'export VPL_SUBFILE0=mine.sek\nexport VPL_GRADEMAX=100\n' >"$root/home/vpl/vpl_environment.sh"
got=$(in_root /bin/bash -c 'cd /home/vpl && bash vpl_evaluate.sh && ./vpl_execution' | tail -1)
# add.sek passes "empty a" alone: 1 of the 6 points.
[ "$got" = "Grade :=>> 16.667" ] || fail "VPL's grade: $got"

# CodeRunner: the question's template as its Twig renders it, run by python3.
cp "$source/tests/examples/RenderCodeRunner.py" "$root/tmp/"
got=$(in_root python3 /tmp/RenderCodeRunner.py "$examples/moodle/sekiran-multiply-coderunner.xml" "$programs/multiply.sek" |
  python3 -c 'import json, sys; r = json.load(sys.stdin); print(r["fraction"], len(r["testresults"]))' || true)
[ "$got" = "1.0 4" ] || fail "CodeRunner's result: $got"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed in the clean root" >&2
  exit 1
fi
echo "sekiran-run installed alone into a clean Debian 12 root ($(wc -l <<<"$before") packages, no Qt) and graded the Gradescope, PrairieLearn, VPL and CodeRunner examples there"
