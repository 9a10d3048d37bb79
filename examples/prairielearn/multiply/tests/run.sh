#!/bin/sh
# PrairieLearn's external grader runs this in the grader image for each
# submission: the uploaded answer.sek is graded against cases.txt and
# results.json is what PrairieLearn shows.
grade=${GRADE:-/grade}
mkdir -p "$grade/results"
sekiran-run --cases "$grade/tests/cases.txt" --relative-to "$grade/student" \
  --prairielearn "$grade/results/results.json" -- "$grade/student/answer.sek" 2> "$grade/results/errors.txt"
status=$?
# 0: every case passed, 7: some did not; anything else is a fault of the
# grader itself (a bad cases.txt), reported as an ungradable submission.
if [ "$status" -ne 0 ] && [ "$status" -ne 7 ]; then
  python3 -c 'import json, sys; print(json.dumps({"gradable": False, "format_errors": [open(sys.argv[1], encoding="utf-8", errors="replace").read()]}))' \
    "$grade/results/errors.txt" > "$grade/results/results.json"
fi
exit 0
