#!/bin/sh
# Runs the AT-SPI check of atspi-check.py on a real X server, with a session
# bus of its own that starts the accessibility bus on demand.
# Usage: atspi-check.sh ACCESSIBLE_WINDOW. Exit code 77: skipped.
for tool in xvfb-run xauth dbus-run-session; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
  echo "python3-pyatspi or at-spi2-core is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'I\t2\t\r\nJ\t1\t\r\nD\t1\tone\r\n' >"$work/add.sek"
here=$(dirname "$0")
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- sh -c '
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" "$2" &
  window=$!
  /usr/bin/python3 "$3" "$(basename "$1")" "プログラム（add.sek）" "プログラム, 3 行, 対象: 1 (プログラム（add.sek）)"
  status=$?
  kill $window
  wait $window 2>/dev/null
  exit $status
' sh "$1" "$work/add.sek" "$here/atspi-check.py"
