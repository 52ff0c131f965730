# shellcheck shell=bash
# Sourced by the end-to-end scripts: failing a step, bounded waits, the started program's life,
# the re-run under a virtual X server, a compositor, and the end of a run. The script sets
# $scratch, and $app_pid for the program it starts, whose output goes to $scratch/app.log.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Polls a condition (a command) every 0.2 s until it holds, for at most $1 seconds.
wait_for() {
  local bound=$1
  shift
  local deadline=$((SECONDS + bound))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# A program that ended is a failure with its exit status, not a wait that runs out.
alive() {
  kill -0 "$app_pid" 2>/dev/null && return 0
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  fail "the program ended with status $status: $(tail -n 20 "$scratch/app.log")"
}

# Once asked to end, the program ends within $1 seconds with status 0 and no undefined
# behaviour in its output; $2 says how it was asked.
ends_cleanly() {
  local bound=$1 asked=$2 status=0
  ended() { ! kill -0 "$app_pid" 2>/dev/null; }
  wait_for "$bound" ended || fail "the program did not quit $asked"
  wait "$app_pid" || status=$?
  app_pid=""
  ((status == 0)) || fail "the program quit with status $status: $(tail -n 30 "$scratch/app.log")"
  ! grep -q 'runtime error:' "$scratch/app.log" ||
    fail "undefined behaviour: $(grep -m 3 'runtime error:' "$scratch/app.log")"
  echo "the program quit with status 0"
}

# Unless it runs there already, runs the script again under a virtual X server whose screen is
# <width>x<height>x<depth> and a private session bus, with a fresh artifacts folder; leaves with
# 77 (skipped) when a tool is missing.
# usage: under_x <artifacts> <screen> <tool>... -- <script> <argument>...
under_x() {
  [[ ${BRODELLE_E2E_INSIDE:-} == 1 ]] && return 0
  local artifacts=$1 screen=$2
  shift 2
  while [[ $1 != -- ]]; do
    command -v "$1" >/dev/null || { echo "SKIP: $1 is missing"; exit 77; }
    shift
  done
  shift
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  export BRODELLE_E2E_INSIDE=1
  # The search for a free display starts at a number of its own (-n before -a: xvfb-run reads
  # them in turn), so that end-to-end runs started at once do not all try the same one first.
  # The server stays as it is when its last client leaves (-noreset): by default it resets then
  # and drops a client that has just connected, such as the program starting while the script's
  # xdotool looks for its window.
  exec xvfb-run -n $((100 + RANDOM % 4000)) -a -s "-screen 0 $screen -noreset" \
    dbus-run-session -- bash "$@"
}

# A private desktop under $scratch: home, caches, settings, data and the runtime folder, so that
# nothing a run writes reaches the user's own.
private_desktop() {
  export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
  export XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run
  mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# Sends each of the given processes that is still there the signal $1 (a name, as kill takes
# it); empty process ids are left out.
signal_each() {
  local signal=$1 pid
  shift
  for pid in "$@"; do
    if [[ -n $pid ]]; then kill "-$signal" "$pid" 2>/dev/null || true; fi
  done
}

# The end of a run, from the script's EXIT trap with the exit status and the artifacts folder:
# on a failure, the screen as it was (under X), taken before the programs go, which takes their
# windows away; then the script's stop_programs; then, on a failure, the logs under $scratch
# are kept in the artifacts folder. A skip (77) is no failure. The scratch folder goes.
# usage: trap 'end_of_run $? "$artifacts"' EXIT
end_of_run() {
  local status=$1 artifacts=$2
  local failed=$((status != 0 && status != 77))
  if ((failed)) && [[ -n ${DISPLAY:-} ]]; then
    import -window root "$artifacts/failed.png" 2>/dev/null || true
  fi
  stop_programs
  if ((failed)); then
    cp "$scratch"/*.log "$artifacts/" 2>/dev/null || true
    echo "FAILED; the screen and the programs' output are in $artifacts" >&2
  fi
  rm -rf "$scratch"
}

# Starts a compositor whose screen is $2 x $3 pixels, drawn by its back end $1 ("headless", or
# "x11": a window of the X server), with its socket $4 in the runtime folder and its log in
# $scratch/weston.log; its process id goes into $weston_pid. Answers once the socket is there.
start_weston() {
  local backend=$1 width=$2 height=$3 socket=$4
  weston --backend="$backend-backend.so" --use-pixman --width="$width" --height="$height" \
    --no-config --socket="$socket" --log="$scratch/weston.log" >/dev/null 2>&1 &
  weston_pid=$!
  wait_for 60 compositor_up "$socket" || fail "the compositor did not make its socket"
}
compositor_up() {
  kill -0 "$weston_pid" 2>/dev/null || fail "the compositor ended: $(tail -n 20 "$scratch/weston.log")"
  [[ -S $XDG_RUNTIME_DIR/$1 ]]
}

# Starts $program on Wayland on the folder $1, with its grid's paint log in $scratch/app.log;
# its process id goes into $app_pid.
start_on_wayland() {
  QT_QPA_PLATFORM=wayland QT_LOGGING_RULES='brodelle.grid.debug=true;brodelle.keys.debug=true' \
    QT_MESSAGE_PATTERN='%{category}: %{message}' "$program" "$1" >"$scratch/app.log" 2>&1 &
  app_pid=$!
}

# Holds once a paint showed $1 designs in view at least, none still waiting for its picture:
# the grid logs "brodelle.grid: paint <time> first <i> tiles <n> waiting <w> places <p>" for
# each paint that shows its view in a new state.
grid_drew() {
  alive
  grep -oE 'brodelle.grid: paint [0-9.]+ first [0-9]+ tiles [0-9]+ waiting [0-9]+ places [0-9]+' \
    "$scratch/app.log" | awk -v count="$1" '$7 >= count && $9 == 0 { found = 1 }
                                             END { exit !found }'
}
