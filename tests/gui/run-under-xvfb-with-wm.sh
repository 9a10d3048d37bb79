#!/bin/sh
# Runs a GUI test on a real X server (Xvfb, the xcb platform) with a small
# window manager, openbox, so the window gets a frame as on a desktop.
# SEKIRAN_XVFB_SCREEN sets the screen (default 1280x1024x24).
# Exit code 77 tells ctest the test was skipped.
for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
. "$(dirname "$0")/x-server.sh"
x_start "${SEKIRAN_XVFB_SCREEN:-1280x1024x24}" || exit 1
ready=$(mktemp -u)
openbox --startup "touch $ready" &
wm=$!
# The window manager runs its start-up command once it manages windows.
tries=0
while [ ! -e "$ready" ] && [ $tries -lt 300 ]; do sleep 0.1; tries=$((tries + 1)); done
rm -f "$ready"
env QT_QPA_PLATFORM=xcb "$@"
status=$?
kill $wm
wait $wm 2>/dev/null
exit $status
