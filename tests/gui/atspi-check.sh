#!/bin/sh
# Runs the AT-SPI check of atspi-check.py on a real X server, with a session
# bus of its own that starts the accessibility bus on demand.
# Usage: atspi-check.sh ACCESSIBLE_WINDOW. Exit code 77: skipped.
for tool in Xvfb dbus-run-session; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
  echo "python3-pyatspi or at-spi2-core is not installed: skipped"
  exit 77
fi
here=$(dirname "$0")
. "$here/x-server.sh"
work=$(mktemp -d)
trap 'x_stop_all; rm -rf "$work"' EXIT
printf 'I\t2\t\r\nJ\t1\t\r\nD\t1\tone\r\n' >"$work/add.sek"
x_start 1280x1024x24 || exit 1
# The reader starts the window once it listens (atspi-check.py).
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- \
  /usr/bin/python3 "$here/atspi-check.py" "$1" "$work/add.sek" "プログラム（add.sek）" "プログラム, 3 行, 対象: 1 (プログラム（add.sek）)"
