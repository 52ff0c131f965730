#!/usr/bin/env bash
# One over-dense design among ordinary ones, not a test: the built program under a virtual X
# server opens a folder of 100 designs of 2,000-20,000 stitches, once as it is and once with a
# design of 3,000,000 stitches piled inside a 1 mm square added first in the folder. For each run
# it prints, for both folders, the time from the window to its full first screen of drawn tiles
# (the dense design's tile among them) and to the last tile after a scroll to the end, made once
# the scan is over; then the time the program takes to end after the quit key pressed while the
# tiles are still drawing; then the minimum, median and maximum of each over the runs, with the
# load.
# usage: dense_design.sh [--runs N] [--stitches N] [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=3 stitches=3000000
while (($#)); do
  case $1 in
    --runs) runs=$2; shift ;;
    --stitches) stitches=$2; shift ;;
    *) break ;;
  esac
  shift
done
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
if [[ ${BRODELLE_BENCH_INSIDE:-} != 1 ]]; then
  cmake --build "$build" --target program make_design_tree stall_probe >/dev/null
  export BRODELLE_BENCH_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- \
    bash "$0" --runs "$runs" --stitches "$stitches" "$build"
fi
source "$root/bench/x_session.sh"
x_session_start --wm
export GIO_USE_VFS=local

trees=$scratch/trees
"$build/bin/make_design_tree" "$trees/plain" 1 100 2000 20000
cp -r "$trees/plain" "$trees/dense"
"$build/bin/make_design_tree" --pile "$trees/dense/0 Pile.dst" "$stitches"

# The time of the first grid line after $2 that the awk condition $1 accepts, with $5 the first
# tile in view, $7 the tiles in view, $9 those waiting and $11 the places (see ten_thousand.sh).
grid_time() {
  awk -v after="$2" "\$1 == \"brodelle.grid:\" && \$3 >= after && ($1) { print \$3; found = 1; exit }
                     END { exit !found }" "$scratch/app.log"
}
full_screen() { t_full=$(grid_time '$11 > 0 && $9 == 0 && $7 == $11' "$shown"); }
first_tile() { t_first=$(grid_time '$7 > $9' "$shown"); }
last_screen() { t_end=$(grid_time '$5 + $11 >= 100 && $9 == 0 && $7 > 0' "$scrolled"); }
figure() { [[ -n $2 ]] && since "$1" "$2" || echo "-"; }
status_empty() { (($(colours "$status") <= 2)); }

# One run on folder $1: "<full first screen> <last screen after the scroll>".
timed_run() {
  t_full="" t_end=""
  start_program "$scratch/app.log" "${grid_log[@]}" -- "$trees/$1"
  shown=$(now)
  wait_for 600 full_screen || echo "$1: no full first screen within 10 minutes" >&2
  # The scroll once the scan is over, when the status line, with its wheel and text, is empty
  # again: a scroll bar dragged to the bottom while tiles still arrive ends above the last row,
  # and the last screen never shows (a fast build draws the first screen before the scan ends).
  wait_for 600 status_empty || true
  # Drag the scroll bar's thumb to the bottom (see ten_thousand.sh).
  xdotool mousemove --sync $((X + 892)) $((Y + HEIGHT - 579)) mousedown 1 \
    mousemove --sync $((X + 892)) $((Y + HEIGHT - 30)) mouseup 1 || true
  scrolled=$(now)
  wait_for 600 last_screen || echo "$1: no last screen within 10 minutes of the scroll" >&2
  quit_program "$app_pid" 60 || true
  echo "$(figure "$shown" "$t_full") $(figure "$scrolled" "$t_end")"
}

# The quit key as soon as the first tile shows, the dense design's render under way: seconds to
# the end of the process.
quit_while_drawing() {
  t_first=""
  start_program "$scratch/app.log" "${grid_log[@]}" -- "$trees/dense"
  shown=$(now)
  wait_for 600 first_tile || true
  local pressed
  pressed=$(now)
  if quit_program "$app_pid" 60; then since "$pressed" "$(now)"; else echo "-"; fi
}

results=$scratch/results
: >"$results"
for ((run = 1; run <= runs; ++run)); do
  row="$(timed_run plain) $(timed_run dense) $(quit_while_drawing) $(cut -d' ' -f1 /proc/loadavg)"
  echo "$row" >>"$results"
  echo "run $run: $row"
done

echo "$runs runs, $(nproc) cores; load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "                                 min / median / max"
echo "100 designs: full first screen   $(summary "$results" 1) s after the window showed"
echo "             last screen         $(summary "$results" 2) s after the scroll"
echo "with the pile: full first screen $(summary "$results" 3) s"
echo "             last screen         $(summary "$results" 4) s"
echo "quit while drawing               $(summary "$results" 5) s from the key to the end"
echo "load at each run's end           $(summary "$results" 6)"
