#!/usr/bin/env bash
# The 10,000-design timing, not a test: 100 folders of 100 designs of 2,000-20,000 stitches,
# written by our own DST writer, opened by the built program under a virtual X server. For each
# run it prints the time to the window, to the first drawn tile and to the full first screen of
# drawn tiles (every tile place in view showing its design), to the end of the scan, to the
# drawn tiles after a scroll to the end, the peak memory and the longest GUI stall, both while
# the window opens (until its full first screen) and after it (the rest of the scan, the scroll
# and its tiles); then the
# minimum, median and maximum of each over the runs, with the machine's load.
# usage: ten_thousand.sh [--busy] [--runs N] [--first-screen] [build dir]
# (the design tree is kept in $TMPDIR); --first-screen ends each run at its full first screen.
# --busy keeps twice as many spinning processes as there are cores running for the whole
# timing, as on a machine that is busy with other work.
# With BRODELLE_STALL_TRACE set to a file name, the GUI thread's call stacks during each stall
# over 50 ms (or BRODELLE_STALL_TRACE_FROM milliseconds) are written there, symbolised.
#
# The tiles are timed by the program itself: under x_session.sh's grid_log settings the grid logs
# a line whenever a paint shows its view in a new state ("brodelle.grid: paint <time> first <i>
# tiles <n> waiting <w> places <p>").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
busy=0 runs=1 first_only=0
while (($#)); do
  case $1 in
    --busy) busy=1 ;;
    --first-screen) first_only=1 ;;
    --runs) runs=$2; shift ;;
    *) break ;;
  esac
  shift
done
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
if [[ ${BRODELLE_BENCH_INSIDE:-} != 1 ]]; then
  cmake --build "$build" --target brodelle make_design_tree stall_probe >/dev/null
  export BRODELLE_BENCH_INSIDE=1 BRODELLE_BENCH_BUSY=$busy BRODELLE_BENCH_RUNS=$runs \
    BRODELLE_BENCH_FIRST_ONLY=$first_only
  exec xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- bash "$0" "$build"
fi
busy=${BRODELLE_BENCH_BUSY:-0} runs=${BRODELLE_BENCH_RUNS:-1} first_only=${BRODELLE_BENCH_FIRST_ONLY:-0}

tree=${TMPDIR:-/tmp}/brodelle-10000
designs=10000
if [[ ! -f $tree.written ]]; then
  rm -rf "$tree"
  "$build/bin/make_design_tree" "$tree" 100 100 2000 20000
  touch "$tree.written"
fi
source "$root/bench/x_session.sh"  # now, since, wait_for, symbolise
scratch=$(mktemp -d)
spinners=()
cleanup() {
  ((${#spinners[@]})) && kill "${spinners[@]}" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

if ((busy)); then
  for ((i = 0; i < 2 * $(nproc); ++i)); do
    bash -c 'while :; do :; done' &
    spinners+=($!)
  done
fi

# The time of the first grid line after $2 (seconds) that the awk condition $1 accepts, with
# $5 the first tile in view, $7 the tiles in view, $9 those waiting and $11 the places.
grid_time() {
  awk -v after="$2" "\$1 == \"brodelle.grid:\" && \$3 >= after && ($1) { print \$3; found = 1; exit }
                     END { exit !found }" "$scratch/app.log"
}
first_tile() { t_first=$(grid_time '$7 > $9' "$shown"); }
full_screen() { t_full=$(grid_time '$11 > 0 && $9 == 0 && $7 == $11' "$shown"); }
# The last screen: its first tile and its places reach the last design.
scrolled_drawn() { t_end=$(grid_time "\$5 + \$11 >= $designs && \$9 == 0 && \$7 > 0" "$scrolled"); }

results=$scratch/results
: >"$results"
for ((run = 1; run <= runs; ++run)); do
  start=$(now)
  env ${BRODELLE_STALL_TRACE:+BRODELLE_STALL_TRACE=$scratch/trace} "${grid_log[@]}" \
    ${BRODELLE_STALL_TRACE_FROM:+BRODELLE_STALL_TRACE_FROM=$BRODELLE_STALL_TRACE_FROM} \
    BRODELLE_STALL_LOG=$scratch/stall BRODELLE_STALL_SYNC=$scratch/sync \
    BRODELLE_STALL_RESET=$scratch/reset LD_PRELOAD=$build/bench/libstall_probe.so \
    "$build/bundle/bin/brodelle" "$tree" >"$scratch/app.log" 2>&1 &
  pid=$!
  window=""
  find_window() { window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1); [[ -n $window ]]; }
  wait_for 120 find_window
  shown=$(now)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  status="600x16+$X+$((Y + HEIGHT - 17))"
  # The screen, cropped; xwd, unlike import, reads it without grabbing the X server, which
  # would hold back the program's own requests and show up as GUI stalls.
  shot() { xwd -root -silent | convert xwd:- ${1:+-crop "$1" +repage} "$2"; }
  colours() { xwd -root -silent | convert xwd:- -crop "$1" +repage -format %k info:; }
  t_first="" t_full="" t_end=""
  wait_for 300 first_tile || true
  wait_for 300 full_screen || true
  # The longest stall while the window opened, a stall under way included; then it starts over.
  longest() {
    touch "$scratch/sync"
    wait_for 60 test ! -e "$scratch/sync" || return 0
    awk '/^longest stall/ {print $3}' "$scratch/stall" 2>/dev/null || true
  }
  opening=$(longest)
  touch "$scratch/reset"
  wait_for 10 test ! -e "$scratch/reset" || true
  # The scan is over when the status line, with its wheel and text, is empty again.
  status_empty() { (($(colours "$status") <= 2)); }
  scanned="" scrolled=""
  if ((!first_only)); then
    wait_for 1800 status_empty || true
    scanned=$(now)
    # Scroll to the end: drag the scroll bar's thumb, at the top of its track just below the
    # arrow button, to the bottom. A press beside the thumb would only page down, and the
    # figure then stays "-".
    xdotool mousemove --sync $((X + 892)) $((Y + HEIGHT - 579)) mousedown 1 \
      mousemove --sync $((X + 892)) $((Y + HEIGHT - 30)) mouseup 1 || true
    scrolled=$(now)
    wait_for 300 scrolled_drawn || true
  fi
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  stall=""
  ((first_only)) || stall=$(longest)
  startup=$(awk '/^start-up wait/ {print $3}' "$scratch/stall" 2>/dev/null || true)
  cp "$scratch/stall" "$scratch/stall-before-quit" 2>/dev/null || true
  shot "" "$scratch/end.png" && cp "$scratch/end.png" "${TMPDIR:-/tmp}/brodelle-10000-end.png" || true
  # The window may already be gone; a failed key press must not lose the figures.
  quit_program "$pid" || true

  figure() { [[ -n $2 ]] && since "$1" "$2" || echo "-"; }
  row="$(since "$start" "$shown") $(figure "$shown" "$t_first") $(figure "$shown" "$t_full")"
  row+=" $(figure "$start" "$scanned") $(figure "$scrolled" "$t_end") $((peak / 1024))"
  row+=" ${opening:--} ${stall:--} ${startup:--} $(cut -d' ' -f1 /proc/loadavg)"
  echo "$row" >>"$results"
  echo "run $run: $row"
done

echo "mode                     $( ((busy)) && echo "busy, $((2 * $(nproc))) spinning processes" || echo quiet), $runs runs, $(nproc) cores"
echo "load average at the end  $(cut -d' ' -f1-3 /proc/loadavg)"
echo "                         min / median / max"
echo "window shown             $(summary "$results" 1) s after start"
echo "first tile drawn         $(summary "$results" 2) s after the window showed"
echo "full first screen        $(summary "$results" 3) s after the window showed"
echo "scan finished            $(summary "$results" 4) s after start"
echo "tiles after scroll       $(summary "$results" 5) s"
echo "peak memory              $(summary "$results" 6) MB"
echo "longest GUI stall        $(summary "$results" 7) ms while the window opened (start-up wait $(summary "$results" 9) ms)"
echo "                         $(summary "$results" 8) ms after its full first screen"
echo "load at each run's end   $(summary "$results" 10)"
sed 's/^/last run, GUI thread: /' "$scratch/stall-before-quit" 2>/dev/null || echo "the stall probe wrote nothing"
if [[ -n ${BRODELLE_STALL_TRACE:-} ]]; then
  if [[ -f $scratch/trace ]]; then symbolise "$scratch/trace" >"$BRODELLE_STALL_TRACE"; else : >"$BRODELLE_STALL_TRACE"; fi
  echo "stalls over ${BRODELLE_STALL_TRACE_FROM:-50} ms: $(grep -c '^== stall' "$BRODELLE_STALL_TRACE"), stacks in $BRODELLE_STALL_TRACE"
fi
