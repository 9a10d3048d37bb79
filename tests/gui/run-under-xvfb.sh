#!/bin/sh
# Runs a GUI test on a real X server (Xvfb, the xcb platform), which needs no
# display of its own. SEKIRAN_XVFB_SCREEN sets the screen (default
# 1280x1024x24). Exit code 77 tells ctest the test was skipped.
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
. "$(dirname "$0")/x-server.sh"
x_start "${SEKIRAN_XVFB_SCREEN:-1280x1024x24}" || exit 1
env QT_QPA_PLATFORM=xcb "$@"
