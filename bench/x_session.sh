# Sourced by the whole-program timings that drive the real program under a virtual X server:
# a scratch home, the wait and screen helpers, the window, the stall probe's figures and the
# summary of a column of runs. Not run on its own. The timings start their X server with
# -noreset: one that resets when its last client leaves drops a client that has just come, such
# as the program starting while a wait looks for its window.
#
# x_session_start [--wm]   makes $scratch (removed on exit) with its XDG folders; with --wm it
#                          starts a window manager on the display, as on a desktop. The
#                          desktop's default handler for folders there only appends each folder
#                          it is asked to open, one a line, to $folders_opened: no real file
#                          manager starts and takes the focus in the middle of a timing
# wait_for SECONDS CMD...  runs CMD every 50 ms until it succeeds; fails after SECONDS
# start_program LOG ...    starts the program with the stall probe and waits for its window
# find_window              sets $window to the program's visible main window
# window_geometry          sets X, Y, WIDTH and HEIGHT to its content's place on the screen
# colours GEOMETRY         the number of colours in that part of the screen
# shot [GEOMETRY] FILE     the screen, or a part of it, as a picture file
# quit_program PID [SECS]  the quit key in $window, then waits up to SECS (10) for PID to end,
#                          else ends it; succeeds when it ended by itself
# symbolise TRACE          the stall probe's "module offset" lines with functions and lines
# summary FILE COLUMN      min / median / max of a column of numbers ("-" rows left out)
# grid_log                 the settings (NAME=VALUE) under which the program logs each paint
#                          that shows its grid's view in a new state, one line each:
#                          "brodelle.grid: paint <time> first <i> tiles <n> waiting <w> places <p>"

grid_log=(QT_LOGGING_RULES=brodelle.grid.debug=true "QT_MESSAGE_PATTERN=%{category}: %{message}")
scratch=""
folders_opened=""
x_session_pids=()
x_session_cleanup() {
  ((${#x_session_pids[@]})) && kill "${x_session_pids[@]}" 2>/dev/null
  [[ -z $scratch ]] || rm -rf "$scratch"
}
trap x_session_cleanup EXIT

x_session_start() {
  scratch=$(mktemp -d)
  export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
  export XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run
  mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  folders_opened=$scratch/folders-opened
  mkdir -p "$scratch/bin" "$XDG_DATA_HOME/applications"
  printf '#!/bin/sh\nfor folder in "$@"; do printf "%%s\\n" "$folder"; done >>"%s"\n' \
    "$folders_opened" >"$scratch/bin/open-folder"
  chmod +x "$scratch/bin/open-folder"
  printf '[Desktop Entry]\nType=Application\nName=Folder recorder\nExec="%s" %%F\n%s\n%s\n' \
    "$scratch/bin/open-folder" "MimeType=inode/directory;" "NoDisplay=true" \
    >"$XDG_DATA_HOME/applications/bench-open-folder.desktop"
  printf '[Default Applications]\ninode/directory=bench-open-folder.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
  unset QT_QPA_PLATFORM
  if [[ ${1:-} == --wm ]]; then
    openbox >/dev/null 2>&1 &
    x_session_pids+=($!)
    sleep 0.5
  fi
}

wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

now() { date +%s.%N; }
since() { echo "$1 $2" | awk '{printf "%.2f", $2 - $1}'; }

# start_program LOG [NAME=VALUE...] -- ARG...
#                          starts the built program ($build) on the arguments with the stall
#                          probe and those settings, its output in LOG; waits for its window and
#                          sets app_pid, X, Y, WIDTH, HEIGHT and status (the status line's place).
#                          Fails with the program's last words when no window comes.
start_program() {
  local log=$1 settings=()
  shift
  while (($#)) && [[ $1 != -- ]]; do settings+=("$1"); shift; done
  shift
  env "${settings[@]}" LD_PRELOAD="$build/bench/libstall_probe.so" "$build/bundle/bin/brodelle" \
    "$@" >"$log" 2>&1 &
  app_pid=$!
  if ! wait_for 120 find_window; then
    echo "no window; the program's last words:" >&2
    tail -n 5 "$log" >&2
    return 1
  fi
  window_geometry
  status="600x16+$X+$((Y + HEIGHT - 17))"
}

window=""
find_window() {
  window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1)
  [[ -n $window ]]
}

# From the X server itself: xdotool's answer is off by the frame a window manager adds.
window_geometry() {
  eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "X=" $NF}
    /Absolute upper-left Y/ {print "Y=" $NF} /^ *Width:/ {print "WIDTH=" $NF}
    /^ *Height:/ {print "HEIGHT=" $NF}')"
}

# xwd, unlike import, reads the screen without grabbing the X server, which would hold back the
# program's own requests and show up as GUI stalls.
colours() { xwd -root -silent | convert xwd:- -crop "$1" +repage -format %k info:; }
shot() {
  if (($# == 2)); then
    xwd -root -silent | convert xwd:- -crop "$1" +repage "$2"
  else
    xwd -root -silent | convert xwd:- "$1"
  fi
}

# The keys are let go apart from the press: when the press ends the program, xdotool fails on
# the vanished window before letting them go, and the X server, holding them down, repeats them
# into the next window started, which then quits at once.
quit_program() {
  local pid=$1 seconds=${2:-10} ended=0 i
  xdotool key --window "$window" ctrl+q 2>/dev/null || true
  xdotool keyup ctrl+q 2>/dev/null || true
  for ((i = 0; i < seconds * 10; ++i)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      ended=1
      break
    fi
    sleep 0.1
  done
  ((ended)) || kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  ((ended))
}

symbolise() {
  local map=$scratch/symbols offsets=$scratch/offsets f
  : >"$map"
  for f in $(awk '!/^(==|--)/ {print $1}' "$1" | sort -u); do
    [[ -f $f ]] || continue  # the kernel's own pages have no file
    awk -v f="$f" '$1 == f {print $2}' "$1" | sort -u >"$offsets"
    addr2line -f -C -e "$f" <"$offsets" | paste - - | paste "$offsets" - | sed "s|^|$f |" >>"$map"
  done
  awk 'NR == FNR { k = $1 " " $2; $1 = $2 = ""; sym[k] = $0; next }
       /^(==|--)/ { print; next }
       { k = $1 " " $2; n = split($1, p, "/"); print "  " p[n] ":" ((k in sym) ? sym[k] : $2) }' \
    "$map" "$1"
}

summary() {
  awk -v col="$2" '$col != "-" { v[++n] = $col } END {
    if (!n) { print "-"; exit }
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    med = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    printf "%s / %s / %s", v[1], med, v[n] }' "$1"
}
