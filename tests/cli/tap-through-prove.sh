#!/bin/sh
# The documented way to read the TAP report with prove: prove runs the runner
# on each file and takes its standard output. Usage: tap-through-prove.sh SEKIRAN_RUN.
# Exit code 77: skipped.
command -v prove >/dev/null 2>&1 || { echo "prove is not installed: skipped"; exit 77; }
run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'I\t1\t\r\n' >right.sek
printf 'I\t2\t\r\n' >wrong.sek
printf 'one: -> 1=1\nempty: -> 2=0\n' >cases.txt
prove --exec "$run --cases cases.txt --tap -" right.sek >right.out 2>&1 || { cat right.out; exit 1; }
grep -q '^right.sek \.\. ok' right.out || { cat right.out; exit 1; }
if prove --exec "$run --cases cases.txt --tap -" right.sek wrong.sek >both.out 2>&1; then
  cat both.out
  echo "a wrong file passed"
  exit 1
fi
grep -q 'wrong.sek (Wstat: .* Tests: 2 Failed: 2)' both.out || { cat both.out; exit 1; }
grep -q 'Files=2, Tests=4' both.out || { cat both.out; exit 1; }
