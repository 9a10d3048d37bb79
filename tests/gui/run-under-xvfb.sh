#!/bin/sh
# Runs a GUI test on a real X server (Xvfb, the xcb platform), which needs no
# display of its own. Exit code 77 tells ctest the test was skipped.
for tool in xvfb-run xauth; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$@"
