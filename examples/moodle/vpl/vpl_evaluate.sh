#!/bin/bash
# VPL runs this to evaluate a submission, then runs the vpl_execution it
# writes and reads that program's output: a comment per case, a block per
# failed case and the grade last, scaled to the activity's maximum grade
# (VPL_GRADEMAX). The submission's name is read when it runs, never written
# into the script.
cat > vpl_execution <<'EOF_EXECUTION'
#!/bin/bash
. ./vpl_environment.sh
scale=()
# A maximum grade that is a plain number; a Moodle scale gets the points.
case ${VPL_GRADEMAX:-} in
  '' | *[!0-9.]* | *.*.*) ;;
  *) scale=(--vpl-grade-max "$VPL_GRADEMAX") ;;
esac
sekiran-run --cases cases.txt --vpl - "${scale[@]}" --relative-to . -- "$VPL_SUBFILE0" 2> errors.txt
status=$?
# 0: every case passed, 7: some did not; anything else is a fault of the
# activity itself (a bad cases.txt), which the student is shown.
if [ $status -ne 0 ] && [ $status -ne 7 ]; then
  echo "<|--"
  sed 's/^/>/' errors.txt
  echo "--|>"
  echo "Grade :=>> 0"
fi
EOF_EXECUTION
chmod +x vpl_execution
