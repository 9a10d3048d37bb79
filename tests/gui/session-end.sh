#!/bin/sh
# The real program ending on a real X server with a window manager: a
# termination signal with a changed program keeps an emergency copy at once and
# asks the save question (answered with xdotool's keys), which removes the copy
# when it ends in a discard; a second signal while it is open, a SIGKILL after
# it, a signal while a save waits for another's lock or killing the X server
# leaves the copy; the next start tells of it once; and an unchanged program
# ends at once.
# Usage: session-end.sh PATH-TO-SEKIRAN (DISPLAY set, a window manager running)
set -u
sekiran=$1
for tool in xdotool Xvfb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
. "$(dirname "$0")/x-server.sh"
work=$(mktemp -d)
trap 'x_stop_all; rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"
failures=0

fail() {
  echo "FAIL: $*"
  sed 's/^/  stderr: /' "$work/stderr"
  failures=$((failures + 1))
}

# Starts the program and waits for its main window: $pid, $window.
start() {
  # A script's background job starts with SIGINT and SIGQUIT ignored, which the program keeps.
  env --default-signal=INT,QUIT "$sekiran" 2>"$work/stderr" &
  pid=$!
  window=
  tries=0
  while [ -z "$window" ] && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
    # Qt maps small helper windows too: the main window is the widest.
    best=0
    for w in $(xdotool search --onlyvisible --pid "$pid" --name Sekiran 2>/dev/null); do
      width=$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')
      if [ "${width:-0}" -gt "$best" ]; then best=$width; window=$w; fi
    done
  done
  [ -n "$window" ] || { fail "no window appeared"; return 1; }
  xdotool windowactivate --sync "$window" >/dev/null 2>&1
  sleep 0.3
}

# Types into the program table: Shift+Tab from the close button reaches it.
change_program() {
  xdotool key --clearmodifiers shift+Tab
  xdotool type --delay 50 I
  sleep 0.3
}

# Waits for the save question; true when it shows.
question_shows() {
  timeout 10 xdotool search --sync --onlyvisible --name '^確認$' >/dev/null 2>&1
}

# Waits up to 10 s for the program to end: $status.
ended() {
  tries=0
  while kill -0 "$pid" 2>/dev/null && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    return 1
  fi
  wait "$pid"
  status=$?
  return 0
}

copies() {
  ls "$XDG_STATE_HOME/sekiran" 2>/dev/null | wc -l
}

# An unchanged program ends at once, dying of the signal as before.
for pair in TERM:15 HUP:1 INT:2 QUIT:3; do
  signal=${pair%:*}
  start || continue
  kill -$signal "$pid"
  if ! ended; then fail "unchanged, SIG$signal: still running"; continue; fi
  expected=$((128 + ${pair#*:}))
  [ "$status" -eq "$expected" ] || fail "unchanged, SIG$signal: status $status, not $expected"
done
[ "$(copies)" -eq 0 ] || fail "an unchanged program left a copy"

# A changed program: the question; Cancel keeps it running, No ends it.
if start; then
  change_program
  kill -TERM "$pid"
  if question_shows; then
    xdotool key Escape
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "Cancel: the program ended"
    kill -TERM "$pid"
    if question_shows; then
      xdotool key alt+n
      if ended; then
        [ "$status" -eq 143 ] || fail "No: status $status, not 143"
      else
        fail "No: still running"
      fi
    else
      fail "the second SIGTERM after Cancel showed no question"
      kill -KILL "$pid"
    fi
  else
    fail "SIGTERM with a changed program showed no question"
    kill -KILL "$pid"
  fi
fi
[ "$(copies)" -eq 0 ] || fail "a question answered No left a copy"

# A second signal while the question is open: an emergency copy, then the end.
if start; then
  change_program
  kill -TERM "$pid"
  if question_shows; then
    kill -TERM "$pid"
    if ended; then
      [ "$status" -eq 143 ] || fail "second signal: status $status, not 143"
      copy=$(ls "$XDG_STATE_HOME/sekiran"/New.sek.*.sek 2>/dev/null | head -n 1)
      if [ -z "$copy" ]; then
        fail "second signal: no emergency copy"
      else
        [ "$(od -An -c "$copy" | tr -s ' ')" = " I \t \r \n" ] || fail "second signal: the copy holds $(od -An -c "$copy")"
        grep -qF "$copy" "$work/stderr" || fail "second signal: the copy's path was not told"
        rm -f "$copy"
      fi
    else
      fail "second signal: still running"
    fi
  else
    fail "no question"
    kill -KILL "$pid"
  fi
fi

# SIGTERM then, after a supervisor's grace time, SIGKILL: the copy stays.
if start; then
  change_program
  kill -TERM "$pid"
  if question_shows; then
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    copy=$(ls "$XDG_STATE_HOME/sekiran"/New.sek.*.sek 2>/dev/null | head -n 1)
    if [ -z "$copy" ]; then
      fail "SIGTERM then SIGKILL: no emergency copy"
    else
      [ "$(od -An -c "$copy" | tr -s ' ')" = " I \t \r \n" ] || fail "SIGTERM then SIGKILL: the copy holds $(od -An -c "$copy")"
      # The next start tells where it is, once: a box over the window, which
      # start would wait for in vain to take the focus.
      env --default-signal=INT,QUIT "$sekiran" 2>"$work/stderr" &
      pid=$!
      box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Sekiran$' 2>/dev/null | head -n 1)
      if [ -n "$box" ]; then
        xdotool windowactivate --sync "$box" >/dev/null 2>&1
        xdotool key Return
      else
        fail "the start after the kill told nothing of the copy"
      fi
      sleep 0.5
      kill -TERM "$pid"
      ended || fail "after the announcement: still running"
      if start; then
        if timeout 2 xdotool search --sync --onlyvisible --name '^Sekiran$' >/dev/null 2>&1; then
          fail "a second start told of the copy again"
        fi
        kill -TERM "$pid"
        ended || fail "the second start: still running"
      fi
      rm -f "$copy"
    fi
  else
    fail "no question"
    kill -KILL "$pid"
  fi
fi

# A save that waits for another program's lock on its file: a SIGTERM while
# it waits keeps an emergency copy and ends the program, the file untouched.
if command -v python3 >/dev/null 2>&1; then
  locked="$work/locked.sek"
  printf 'D\t1\r\n' >"$locked"
  python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "r+")
fcntl.lockf(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(60)' "$locked" "$work/held" &
  holder=$!
  tries=0
  while [ ! -e "$work/held" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  if start; then
    change_program
    # 上書き保存 of a program with no file: the save dialog, given the locked file's path.
    xdotool key --clearmodifiers alt+f
    sleep 0.3
    xdotool key s
    sleep 1
    xdotool type --delay 20 "$locked"
    sleep 0.3
    xdotool key Return
    if timeout 10 xdotool search --sync --onlyvisible --name '^Sekiran$' >/dev/null 2>&1; then
      kill -TERM "$pid"
      if ended; then
        [ "$status" -eq 143 ] || fail "SIGTERM while the save waits: status $status, not 143"
        # Named after the file Save As chose before it waited.
        told=$(printf '%s' "$locked" | sed 's/%/%25/g; s,/,%2F,g')
        copy=$(ls "$XDG_STATE_HOME/sekiran/$told".*.sek 2>/dev/null | head -n 1)
        if [ -z "$copy" ]; then
          fail "SIGTERM while the save waits: no emergency copy"
        else
          [ "$(od -An -c "$copy" | tr -s ' ')" = " I \t \r \n" ] || fail "SIGTERM while the save waits: the copy holds $(od -An -c "$copy")"
          rm -f "$copy"
        fi
        [ "$(od -An -c "$locked" | tr -s ' ')" = " D \t 1 \r \n" ] || fail "SIGTERM while the save waits: the file was written"
      else
        fail "SIGTERM while the save waits: still running"
      fi
    else
      fail "the save of a locked file showed no waiting box"
      kill -KILL "$pid"
      wait "$pid" 2>/dev/null
    fi
  fi
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
fi

# The X server killed under a changed program: a second server of our own,
# whose lock file and socket the clean-up of x-server.sh removes.
outer=$DISPLAY
if x_start 1280x1024x24; then
  server=$x_pid
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  if start; then
    change_program
    kill -KILL "$server"
    if ended; then
      copy=$(ls "$XDG_STATE_HOME/sekiran"/New.sek.*.sek 2>/dev/null | head -n 1)
      [ -n "$copy" ] || fail "X server killed: no emergency copy"
      [ -n "$copy" ] && { grep -qF "$copy" "$work/stderr" || fail "X server killed: the copy's path was not told"; }
    else
      fail "X server killed: still running"
    fi
  fi
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
else
  fail "no second X server"
fi
export DISPLAY="$outer"

[ "$failures" -eq 0 ] && echo "all session ends kept what they should"
exit $((failures > 0))
