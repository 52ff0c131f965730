#!/usr/bin/env bash
# The GUI thread's longest stall while commands wait on outside programs, not a test: Move to
# Trash on a selection of generated designs (1,000 unless told), and Reveal against a file
# manager that takes the call and never answers. The program runs under a virtual X server with
# a window manager and a private session bus, with the stall probe; each figure covers its
# command alone, from the key that starts it until its effect is over (for Trash, the window's
# title counts no design), a stall still under way then included.
# Reveal, unanswered, ends by opening the folder with the desktop's handler for folders: the
# session's own handler only records the folder, and the figure counts once it has. Every key
# goes to a window that has the focus, checked first and asked for again when another took it; a
# key that brought nothing (no question, a question still there) is pressed again, and a run
# whose command never came gives no figures instead of waiting on it.
# Then the quit key; the program must end within a minute of it.
# A screenshot is taken while the trash runs: ${TMPDIR:-/tmp}/brodelle-command-stalls-trash.png
# With BRODELLE_STALL_TRACE set to a file name, the GUI thread's call stacks during each stall
# over 50 ms (or BRODELLE_STALL_TRACE_FROM milliseconds) are written there, symbolised.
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
  exec xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- \
    bash "$0" --runs "$runs" "$build" "$count"
fi
source "$root/bench/x_session.sh"
x_session_start --wm
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
tool() { find "$build" -name "$1" -type f -perm -u+x | head -n 1; }
trash_shot=${TMPDIR:-/tmp}/brodelle-command-stalls-trash.png

"$(tool e2e_file_manager)" --silent "$scratch/revealed" >"$scratch/fm.out" &
x_session_pids+=($!)
wait_for 30 grep -qs ready "$scratch/fm.out"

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
  wait_for 10 test ! -e "$reset" || echo "run $run: the stall probe did not take the reset" >&2
}
active_is() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
# The window in front with the focus, as a user's click would leave it; asked again while another
# window takes it.
bring_forward() {
  local tries
  for ((tries = 0; tries < 5; ++tries)); do
    active_is "$1" && return 0
    xdotool windowactivate "$1" 2>/dev/null || true
    wait_for 2 active_is "$1" && return 0
  done
  echo "run $run: window $1 did not take the focus" >&2
  return 1
}
# A key to the window that has the focus, the program's main window, looked up again first.
press() {
  find_window || { echo "run $run: the key $* found no window" >&2; return 1; }
  bring_forward "$window" || return 1
  xdotool key --clearmodifiers "$@"
}
title_is() { [[ $(xdotool getwindowname "$window" 2>/dev/null) == "$1" ]]; }
shown() { xdotool search --onlyvisible --class brodelle 2>/dev/null | sort; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
in_trash() { find "$XDG_DATA_HOME/Trash/files" -type f 2>/dev/null | wc -l; }
reveal_running() { pgrep -P "$app_pid" -x TL_Reveal.scpt >/dev/null; }
# The folder holding the file the file manager was asked to show, opened by the handler.
folder_opened() {
  local uri file
  uri=$(sed -n 1p "$scratch/revealed")
  [[ $uri == file://* ]] || return 1
  file=${uri#file://}
  file=$(printf '%b' "${file//%/\\x}")
  grep -qxF "$(dirname "$file")" "$folders_opened" 2>/dev/null
}

results=$scratch/results
: >"$results"
for ((run = 1; run <= runs; ++run)); do
  designs=$scratch/designs
  rm -rf "$designs" "$XDG_DATA_HOME/Trash" "$scratch/revealed"
  : >"$folders_opened"
  "$(tool make_design_tree)" "$designs" 1 "$count" 500 1500 >/dev/null
  [[ -z ${BRODELLE_STALL_TRACE:-} ]] || echo "== run $run" >>"$scratch/trace"
  if ! start_program "$scratch/app.log" BRODELLE_STALL_LOG="$stall" BRODELLE_STALL_RESET="$reset" \
    BRODELLE_STALL_SYNC="$sync" ${BRODELLE_STALL_TRACE:+BRODELLE_STALL_TRACE=$scratch/trace} \
    ${BRODELLE_STALL_TRACE_FROM:+BRODELLE_STALL_TRACE_FROM=$BRODELLE_STALL_TRACE_FROM} \
    -- "$designs"; then
    echo "run $run: the program showed no window" >&2
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    echo "- - - - $(cut -d' ' -f1 /proc/loadavg)" >>"$results"
    continue
  fi
  # The scan is over when the status line, with its wheel and text, is empty again.
  status_empty() { (($(colours "$status") <= 2)); }
  wait_for 600 status_empty || echo "run $run: the scan did not end within 10 minutes" >&2
  sleep 2
  # The first tile, clicked: the window has the focus and one design is selected.
  bring_forward "$window" || true
  xdotool mousemove --sync $((X + 88)) $((Y + HEIGHT - 600 + 107)) click 1 || true
  sleep 1

  # Reveal: the file manager takes the call and never answers; after its wait the reveal
  # program opens the folder instead, and ends.
  reveal=- trash=- seconds=- samples=- quit=-
  measure_from_now
  if press ctrl+r && wait_for 30 test -s "$scratch/revealed"; then
    if wait_for 60 folder_opened; then
      wait_for 30 eval '! reveal_running' || echo "run $run: the reveal program did not end" >&2
      reveal=$(longest)
    else
      echo "run $run: the reveal did not open the folder when the file manager was silent" >&2
    fi
  else
    echo "run $run: the file manager was not asked to show the design" >&2
  fi

  # Trash: every design, confirmed with the question's default button.
  press ctrl+a || true
  sleep 1
  before=$(shown)
  dialog=""
  asked() {
    dialog=$(comm -13 <(echo "$before") <(shown) | sed -n 1p)
    [[ -n $dialog ]]
  }
  for ((tries = 0; tries < 3; ++tries)); do
    press ctrl+Delete || true
    wait_for 10 asked && break
    echo "run $run: no question after the trash key; pressed again" >&2
  done
  answered=0
  if [[ -n $dialog ]]; then
    # The question, a modal window of the program, takes the focus as it opens.
    wait_for 5 active_is "$dialog" || echo "run $run: the question did not take the focus" >&2
    sleep 1
    # Its default button, by the Return key; pressed again only while the question is still
    # there and nothing has gone to the trash, so the key never reaches the window behind.
    for ((tries = 0; tries < 3; ++tries)); do
      viewable "$dialog" && (($(in_trash) == 0)) || break
      bring_forward "$dialog" || continue
      measure_from_now
      started=$(now)
      xdotool key --clearmodifiers Return || true
      wait_for 10 eval '! viewable "$dialog" || (($(in_trash) > 0))' && { answered=1; break; }
      echo "run $run: the question is still there after its key; pressed again" >&2
    done
  fi
  if ((answered)); then
    some_trashed() { (($(in_trash) >= count / 4)); }
    ((run > 1)) || ! wait_for 600 some_trashed || shot "$trash_shot"
    # Its effect is over when the files are in the trash and the window counts no design.
    trashed() { (($(in_trash) >= count)); }
    if wait_for 1800 trashed && wait_for 600 title_is "Brodelle (0 items)"; then
      ended=$(now)
      trash=$(longest)
      samples=$(sed -n 's/.* \([0-9]*\) calls$/\1/p' "$stall")
      seconds=$(since "$started" "$ended")
    else
      echo "run $run: $(in_trash) of $count designs reached the trash;" \
        "the window's title: $(xdotool getwindowname "$window" 2>/dev/null)" >&2
    fi
  else
    echo "run $run: the trash question was never answered" >&2
  fi
  load=$(cut -d' ' -f1 /proc/loadavg)

  find_window && bring_forward "$window" || true
  quit_started=$(now)
  if quit_program "$app_pid" 60; then
    quit=$(since "$quit_started" "$(now)")
  else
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
if [[ -n ${BRODELLE_STALL_TRACE:-} ]]; then
  symbolise "$scratch/trace" >"$BRODELLE_STALL_TRACE"
  echo "stalls over ${BRODELLE_STALL_TRACE_FROM:-50} ms: $(grep -c '^== stall' "$BRODELLE_STALL_TRACE"), stacks in $BRODELLE_STALL_TRACE"
fi
