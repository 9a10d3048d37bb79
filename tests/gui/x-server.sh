# The tests' X servers, for the scripts that source this file. Each server
# takes the first free display of SEKIRAN_TEST_DISPLAYS (FIRST-LAST, 140-199
# unless set), the one place the displays come from: a second suite on the
# machine can be given a range of its own. Every server started here is ended
# when the script ends, however it ends, and its lock file and socket are
# removed; what a server killed outright left on a display of the range (a
# lock naming a process that is gone) is removed before the display is tried.

x_range=${SEKIRAN_TEST_DISPLAYS:-140-199}
x_first=${x_range%-*}
x_last=${x_range#*-}
x_servers=""

# The pid in the lock file of display $1, or nothing.
x_lock_pid() {
  tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock"
}

x_remove_files() {
  rm -f "/tmp/.X$1-lock" "/tmp/.X11-unix/X$1"
}

# Starts Xvfb with the screen $1 (WIDTHxHEIGHTxDEPTH): sets DISPLAY and
# x_pid; false when no display of the range takes it.
x_start() {
  x_number=$x_first
  while [ "$x_number" -le "$x_last" ]; do
    x_owner=$(x_lock_pid "$x_number")
    # Another user's live server cannot be signalled, but it is in /proc.
    if [ -n "$x_owner" ] && [ ! -d "/proc/$x_owner" ]; then
      x_remove_files "$x_number"
    fi
    if [ ! -e "/tmp/.X$x_number-lock" ]; then
      # A server that inherits SIGUSR1 ignored sends it to its parent once it
      # accepts clients (and, but for -noreset, at each reset); one that
      # finds the display taken ends instead.
      trap : USR1
      (trap '' USR1; exec Xvfb ":$x_number" -screen 0 "$1" -nolisten tcp -noreset >/dev/null 2>&1) &
      x_pid=$!
      wait "$x_pid"
      if kill -0 "$x_pid" 2>/dev/null && [ "$(x_lock_pid "$x_number")" = "$x_pid" ]; then
        x_servers="$x_servers $x_pid:$x_number"
        DISPLAY=":$x_number"
        export DISPLAY
        return 0
      fi
      kill -KILL "$x_pid" 2>/dev/null
      wait "$x_pid" 2>/dev/null
      [ "$(x_lock_pid "$x_number")" = "$x_pid" ] && x_remove_files "$x_number"
    fi
    x_number=$((x_number + 1))
  done
  echo "no X server could start on the displays $x_range" >&2
  return 1
}

# Ends every server started here and removes what a killed one left.
x_stop_all() {
  for x_entry in $x_servers; do
    x_pid=${x_entry%:*}
    x_number=${x_entry#*:}
    kill "$x_pid" 2>/dev/null
    wait "$x_pid" 2>/dev/null
    if [ "$(x_lock_pid "$x_number")" = "$x_pid" ] || [ ! -e "/tmp/.X$x_number-lock" ]; then
      x_remove_files "$x_number"
    fi
  done
  x_servers=""
}

trap 'x_stop_all' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
