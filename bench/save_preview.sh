#!/usr/bin/env bash
# Save Preview Icons at scale, not a test: the built program under a virtual X server with a
# window manager opens 1,000 generated designs of 2,000-20,000 stitches (unless told), selects
# them all and saves their preview icons. For each run it prints icons per second (from the key
# until the last icon is in the thumbnail cache), one render of the largest design at the size
# written (the median of 15, in a program of its own, on the same renderer), their ratio (an
# icon's time over one such render) and the GUI thread's longest stall from the key until the
# last icon (less the one that spans the screenshot, which holds up the X server); then the
# minimum, median and maximum of each, with the load. Each run ends once the status line is
# empty again. Each run first saves the icon of one dense design (200,000 stitches) alone in its
# folder, its tile selected (Save Preview Icon): the seconds from the key until its icon is in the
# cache, and the GUI thread's longest stall meanwhile.
# A screenshot is taken when half the icons are written: ${TMPDIR:-/tmp}/brodelle-save-preview-mid.png
# usage: save_preview.sh [--busy] [--runs N] [--designs N] [build dir]
# --busy keeps twice as many spinning processes as there are cores running through each run.
# With BRODELLE_STALL_TRACE set to a file name, the GUI thread's call stacks during each stall
# over 50 ms (or BRODELLE_STALL_TRACE_FROM milliseconds) of the runs are written there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
busy=0 runs=3 count=1000
while (($#)); do
  case $1 in
    --busy) busy=1 ;;
    --runs) runs=$2; shift ;;
    --designs) count=$2; shift ;;
    *) break ;;
  esac
  shift
done
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
if [[ ${BRODELLE_BENCH_INSIDE:-} != 1 ]]; then
  cmake --build "$build" --target program make_design_tree stall_probe save_preview_timing >/dev/null
  export BRODELLE_BENCH_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- \
    bash "$0" --runs "$runs" --designs "$count" $( ((busy)) && echo --busy) "$build"
fi
source "$root/bench/x_session.sh"
x_session_start --wm
# GLib's local file access only: the session's virtual-file daemon, started by the first run's
# first look at a file's type, cannot mount in the scratch home and leaves later runs waiting.
export GIO_USE_VFS=local

tree=${TMPDIR:-/tmp}/brodelle-save-preview-$count
if [[ ! -f $tree.written ]]; then
  rm -rf "$tree"
  "$build/bin/make_design_tree" "$tree" 1 "$count" 2000 20000
  touch "$tree.written"
fi
one=${TMPDIR:-/tmp}/brodelle-save-preview-one
if [[ ! -f $one.written ]]; then
  rm -rf "$one"
  "$build/bin/make_design_tree" "$one" 1 1 200000 200000
  touch "$one.written"
fi
largest=$(ls -S "$tree"/*.dst | sed -n 1p)  # reads the whole list: a pipe cut short fails under pipefail
thumbs=$XDG_CACHE_HOME/thumbnails/normal
written() { find "$thumbs" -name '*.png' 2>/dev/null | wc -l; }
mid_shot=${TMPDIR:-/tmp}/brodelle-save-preview-mid.png

spin() {
  for ((i = 0; i < 2 * $(nproc); ++i)); do
    bash -c 'while :; do :; done' &
    x_session_pids+=($!)
  done
}
unspin() {
  ((${#x_session_pids[@]} > 1)) || return 0
  kill "${x_session_pids[@]:1}" 2>/dev/null || true
  x_session_pids=("${x_session_pids[0]}")
}

results=$scratch/results reset=$scratch/reset sync=$scratch/sync
: >"$results"
status_empty() { (($(colours "$status") <= 2)); }
# The longest stall since the last reset, once the GUI thread has come back to its event loop:
# a stall under way is counted too.
longest() {
  touch "$sync"
  wait_for 60 test ! -e "$sync" || true
  awk '/^longest stall/ {print $3}' "$scratch/stall" 2>/dev/null || true
}
# Save Preview Icon on the one dense design: "<seconds to its icon> <longest GUI stall>".
save_one() {
  start_program "$scratch/one.log" "${grid_log[@]}" BRODELLE_STALL_LOG="$scratch/stall" \
    BRODELLE_STALL_RESET="$reset" BRODELLE_STALL_SYNC="$sync" -- "$one" || { echo "- -"; return; }
  local pid=$app_pid started ended seconds=- stall=-
  drawn() { grep -q "^brodelle.grid: paint .* tiles 1 waiting 0" "$scratch/one.log"; }
  wait_for 120 drawn || echo "run $run: the dense design's tile was not drawn" >&2
  wait_for 60 status_empty || true
  sleep 1
  xdotool mousemove --sync $((X + 88)) $((Y + HEIGHT - 600 + 107)) click 1
  sleep 0.5
  touch "$reset"
  wait_for 10 test ! -e "$reset"
  started=$(now)
  xdotool key --window "$window" ctrl+s
  if wait_for 120 eval '(($(written) >= 1))'; then
    ended=$(now)
    seconds=$(since "$started" "$ended")
    stall=$(longest)
  else
    echo "run $run: no icon for the dense design within 2 minutes" >&2
  fi
  quit_program "$pid" || echo "run $run: the program did not end within 10 s of the quit key" >&2
  rm -rf "$XDG_CACHE_HOME/thumbnails"
  echo "$seconds ${stall:--}"
}
for ((run = 1; run <= runs; ++run)); do
  rm -rf "$XDG_CACHE_HOME/thumbnails"
  ((busy)) && spin
  one_row=$(save_one)
  render=$("$build/bin/save_preview_timing" --render "$largest" 2>/dev/null | tail -n 1)
  start_program "$scratch/app.log" \
    ${BRODELLE_STALL_TRACE:+BRODELLE_STALL_TRACE=$scratch/trace} "${grid_log[@]}" \
    ${BRODELLE_STALL_TRACE_FROM:+BRODELLE_STALL_TRACE_FROM=$BRODELLE_STALL_TRACE_FROM} \
    BRODELLE_STALL_LOG="$scratch/stall" BRODELLE_STALL_RESET="$reset" \
    BRODELLE_STALL_SYNC="$sync" -- "$tree" || { echo "run $run failed" >&2; exit 1; }
  pid=$app_pid
  all_added() { grep -q "^brodelle.grid: paint .* tiles [1-9]" "$scratch/app.log"; }
  if ! wait_for 300 all_added; then
    echo "run $run: no tiles drawn; the program's last words:" >&2
    tail -n 5 "$scratch/app.log" >&2
    exit 1
  fi
  wait_for 600 status_empty
  sleep 1
  # The first tile, clicked: the window has the focus; then every design is selected.
  xdotool mousemove --sync $((X + 88)) $((Y + HEIGHT - 600 + 107)) click 1
  sleep 0.5
  xdotool key --window "$window" ctrl+a
  sleep 1
  # The stall probe starts its longest stall over here, once the grid is still.
  touch "$reset"
  wait_for 10 test ! -e "$reset"
  [[ ! -f $scratch/trace ]] || : >"$scratch/trace"
  started=$(now)
  xdotool key --window "$window" ctrl+s
  half() { (($(written) >= count / 2)); }
  all() { (($(written) >= count)); }
  # Reading the screen keeps the X server, and so the program's paints, waiting: the stall
  # that spans the screenshot is left out, and so are the looks at the status line after the
  # last icon.
  before_shot=0
  if wait_for 1800 half; then
    before_shot=$(longest)
    shot "$mid_shot"
    touch "$reset"
    wait_for 10 test ! -e "$reset"
  fi
  wait_for 1800 all || true
  ended=$(now)
  icons=$(written)
  stall=$(echo "${before_shot:-0} $(longest)" | awk '{print ($1 > $2) ? $1 : $2}')
  wait_for 60 status_empty || echo "run $run: the status line still shows work a minute after the last icon"
  quit_program "$pid" || echo "run $run: the program did not end within 10 s of the quit key"
  load=$(cut -d' ' -f1 /proc/loadavg)
  ((busy)) && unspin

  seconds=$(since "$started" "$ended")
  rate=$(echo "$icons $seconds" | awk '{printf "%.1f", $1 / $2}')
  ratio=$(echo "$seconds $icons $render" | awk '{printf "%.2f", 1000 * $1 / $2 / $3}')
  row="$rate ${render:--} $ratio ${stall:--} $load $icons $seconds $one_row"
  echo "$row" >>"$results"
  echo "run $run: one dense design's icon in ${one_row% *} s, longest GUI stall ${one_row#* } ms;" \
    "$icons icons in $seconds s, $rate icons/s; render $render ms; ratio $ratio;" \
    "longest GUI stall ${stall:--} ms; load $load"
done

echo "mode                     $( ((busy)) && echo "busy, $((2 * $(nproc))) spinning processes" || echo quiet), $runs runs of $count designs, $(nproc) cores"
echo "                         min / median / max"
echo "icons per second         $(summary "$results" 1)"
echo "one render, largest      $(summary "$results" 2) ms at 128 px ($(basename "$largest"))"
echo "icon time / render       $(summary "$results" 3)"
echo "longest GUI stall        $(summary "$results" 4) ms"
echo "one dense design, icon   $(summary "$results" 8) s from the key (200,000 stitches)"
echo "one dense design, stall  $(summary "$results" 9) ms"
echo "load at each run's end   $(summary "$results" 5)"
echo "screenshot at half way   $mid_shot"
if [[ -n ${BRODELLE_STALL_TRACE:-} ]]; then
  # The stalls of the last run, from its key on.
  if [[ -f $scratch/trace ]]; then symbolise "$scratch/trace" >"$BRODELLE_STALL_TRACE"; else : >"$BRODELLE_STALL_TRACE"; fi
  echo "stalls over ${BRODELLE_STALL_TRACE_FROM:-50} ms: $(grep -c '^== stall' "$BRODELLE_STALL_TRACE"), stacks in $BRODELLE_STALL_TRACE"
fi
