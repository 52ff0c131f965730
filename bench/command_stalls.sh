#!/usr/bin/env bash
# The GUI thread's longest stall while commands wait on outside programs, not a test: Move to
# Trash on a selection of generated designs (1,000 unless told), and Reveal against a file
# manager that takes the call and never answers. The program runs under a virtual X server with
# a window manager and a private session bus, with the stall probe; each figure covers its
# command alone, from the key that starts it until its effect is over (for Trash, the window's
# title counts no design), a stall still under way then included.
# Reveal, unanswered, ends by opening the folder with the desktop's handler for folders, whose
# window takes the focus: the program's window is brought forward again before each key.
# Then the quit key; the program must end within a minute of it.
# A screenshot is taken while the trash runs: ${TMPDIR:-/tmp}/brodelle-command-stalls-trash.png
# usage: command_stalls.sh [--runs N] [build dir] [designs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=1
if [[ ${1:-} == --runs ]]; then runs=$2; shift 2; fi
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
count=${2:-1000}
if [[ ${BRODELLE_BENCH_INSIDE:-} != 1 ]]; then
  cmake --build "$build" --target brodelle make_design_tree stall_probe e2e_file_manager >/dev/null
  export BRODELLE_BENCH_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- \
    bash "$0" --runs "$runs" "$build" "$count"
fi
source "$root/bench/x_session.sh"
x_session_start --wm
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
tool() { find "$build" -name "$1" -type f -perm -u+x | head -n 1; }
trash_shot=${TMPDIR:-/tmp}/brodelle-command-stalls-trash.png

"$(tool e2e_file_manager)" --silent "$scratch/revealed" >"$scratch/fm.out" &
x_session_pids+=($!)
wait_for 30 grep -q ready "$scratch/fm.out"

stall=$scratch/stall reset=$scratch/reset sync=$scratch/sync
# The longest stall from the last reset until now, once the GUI thread has come back to its
# event loop since.
longest() {
  touch "$sync"
  wait_for 120 test ! -e "$sync" || { echo -; return; }
  # No look since the reset ran: the probe's call never came back, and the figure is none.
  grep -q ' [1-9][0-9]* calls$' "$stall" || { echo -; return; }
  sed -n 's/^longest stall \([0-9.]*\) ms.*/\1/p' "$stall"
}
measure_from_now() {
  touch "$reset"
  wait_for 10 test ! -e "$reset"
}
# The program's window in front and focused, as a user's click would leave it.
forward() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  wait_for 10 focused || true
}
focused() { [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]; }
# A key to the program's window, looked up again first: a window of the program that was there
# when the run began (a transient one) may be gone, and a key that finds no window must not end
# the timing.
press() {
  find_window || true
  xdotool key --window "$window" "$@" 2>/dev/null || echo "the key $* found no window" >&2
}
title_is() { [[ $(xdotool getwindowname "$window" 2>/dev/null) == "$1" ]]; }

results=$scratch/results
: >"$results"
for ((run = 1; run <= runs; ++run)); do
  designs=$scratch/designs
  rm -rf "$designs" "$XDG_DATA_HOME/Trash" "$scratch/revealed"
  "$(tool make_design_tree)" "$designs" 1 "$count" 500 1500 >/dev/null
  start_program "$scratch/app.log" BRODELLE_STALL_LOG="$stall" BRODELLE_STALL_RESET="$reset" \
    BRODELLE_STALL_SYNC="$sync" -- "$designs" || { echo "run $run failed" >&2; exit 1; }
  # The scan is over when the status line, with its wheel and text, is empty again.
  status_empty() { (($(colours "$status") <= 2)); }
  wait_for 600 status_empty
  sleep 2
  # The first tile, clicked: the window has the focus and one design is selected.
  forward
  xdotool mousemove --sync $((X + 88)) $((Y + HEIGHT - 600 + 107)) click 1
  sleep 1

  # Reveal: the file manager takes the call and never answers.
  measure_from_now
  press ctrl+r
  wait_for 30 test -s "$scratch/revealed"
  sleep 11 # past the reveal program's own wait for an answer
  reveal=$(longest)

  # Trash: every design, confirmed with the dialog's default button.
  forward
  press ctrl+a
  sleep 1
  shown=$(xdotool search --onlyvisible --class brodelle | sort)
  press ctrl+Delete
  # The question is the program's new window; it is brought forward before its key, since the
  # folder the reveal opened may take the focus late.
  dialog=""
  asked() {
    dialog=$(comm -13 <(echo "$shown") <(xdotool search --onlyvisible --class brodelle | sort) | sed -n 1p)
    [[ -n $dialog ]]
  }
  wait_for 30 asked
  sleep 1
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  measure_from_now
  started=$(now)
  xdotool key --window "$dialog" Return 2>/dev/null || echo "the question was gone" >&2
  some_trashed() { (($(find "$XDG_DATA_HOME/Trash/files" -type f 2>/dev/null | wc -l) >= count / 4)); }
  ((run > 1)) || ! wait_for 600 some_trashed || shot "$trash_shot"
  # Its effect is over when the files are in the trash and the window counts no design.
  trashed() { (($(find "$XDG_DATA_HOME/Trash/files" -type f 2>/dev/null | wc -l) >= count)); }
  wait_for 1800 trashed || echo "run $run: not every design reached the trash" >&2
  wait_for 600 title_is "Brodelle (0 items)" || echo "run $run: the window still shows designs" >&2
  ended=$(now)
  trash=$(longest)
  samples=$(sed -n 's/.* \([0-9]*\) calls$/\1/p' "$stall")
  seconds=$(since "$started" "$ended")
  load=$(cut -d' ' -f1 /proc/loadavg)

  forward
  quit_started=$(now)
  if quit_program "$app_pid" 60; then
    quit=$(since "$quit_started" "$(now)")
  else
    quit=-
    echo "run $run: the program did not end within a minute of the quit key" >&2
  fi
  echo "$reveal $trash $seconds $quit $load" >>"$results"
  echo "run $run: reveal, silent file manager: longest GUI stall $reveal ms; trash $count designs" \
    "in $seconds s: longest GUI stall $trash ms (of $samples looks); quit in $quit s; load $load"
done

echo "                                 min / median / max over $runs runs, $(nproc) cores"
echo "reveal, longest GUI stall        $(summary "$results" 1) ms"
echo "trash $count, longest GUI stall  $(summary "$results" 2) ms"
echo "trash $count, seconds            $(summary "$results" 3) s"
echo "quit after the trash             $(summary "$results" 4) s"
echo "load at each run's trash         $(summary "$results" 5)"
echo "screenshot while trashing        $trash_shot"
