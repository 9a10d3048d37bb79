#!/bin/sh
# The program ignores its command-line arguments, also those Qt would act on:
# asked for a platform that does not exist, it starts all the same and runs
# until it is stopped here (timeout's 124). Taking the argument, it aborts.
# Offscreen unless the caller names a platform.
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QT_QPA_PLATFORM
# A state folder of its own: the start would tell of the user's left copies
# and record them as told.
XDG_STATE_HOME=$(mktemp -d)
export XDG_STATE_HOME
timeout 2 "$1" -platform no-such-platform -reverse
status=$?
rm -rf "$XDG_STATE_HOME"
[ "$status" -eq 124 ] && exit 0
echo "sekiran ended with status $status instead of running" >&2
exit 1
