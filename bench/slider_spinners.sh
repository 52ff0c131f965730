#!/usr/bin/env bash
# A tile-size change made with a tile selected, repeated, not a test: the built program opens a
# folder of 70 designs; once all are listed and every tile in view is drawn, the first tile is
# clicked, the slider's knob is dragged to larger tiles, held there 0.2 s, dragged to the far left
# and let go. A run is stuck when the grid's paint log (see x_session.sh) still shows tiles
# waiting for their pictures and has shown nothing new for 30 s. Prints each run's outcome, the
# count of stuck runs and the machine's load.
# With --hold, the knob is held at the far left that many seconds before it is let go.
# usage: slider_spinners.sh [--runs N] [--hold SECONDS] [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=20 hold=${BRODELLE_BENCH_HOLD:-0}
while [[ ${1:-} == --runs || ${1:-} == --hold ]]; do
  if [[ $1 == --runs ]]; then runs=$2; else hold=$2; fi
  shift 2
done
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
if [[ ${BRODELLE_BENCH_INSIDE:-} != 1 ]]; then
  cmake --build "$build" --target brodelle make_design_tree >/dev/null
  export BRODELLE_BENCH_INSIDE=1 BRODELLE_BENCH_RUNS=$runs BRODELLE_BENCH_HOLD=$hold
  exec xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- bash "$0" "$build"
fi
runs=${BRODELLE_BENCH_RUNS:-20}
source "$root/bench/x_session.sh"
x_session_start --wm

folder=$scratch/designs
"$build/bin/make_design_tree" "$folder" 1 70 2000 20000 >/dev/null

# The last paint line's tiles in view and those waiting.
last_paint() { awk '$1 == "brodelle.grid:" && $2 == "paint" { t = $7; w = $9 } END { print t + 0, w + 0 }' "$scratch/app.log"; }
all_drawn() { read -r tiles waiting < <(last_paint); ((tiles > 0 && waiting == 0)); }
paints() { grep -c '^brodelle.grid: paint' "$scratch/app.log" || true; }
listed() { [[ $(xdotool getwindowname "$window" 2>/dev/null) == *"(70 "* ]]; }

stuck=0
for ((run = 1; run <= runs; ++run)); do
  env "${grid_log[@]}" "$build/bundle/bin/brodelle" "$folder" >"$scratch/app.log" 2>&1 &
  app_pid=$!
  wait_for 120 find_window || { echo "no window: $(tail -n 5 "$scratch/app.log")" >&2; exit 1; }
  window_geometry
  # The whole folder listed first: each batch the scan adds asks for a pass of its own.
  wait_for 300 listed || true
  wait_for 120 all_drawn || true
  # The slider's knob, at 176 px tiles, sits 155 px from the window's right edge and 10 px
  # from its bottom; its track runs 33 px left and 108 px right of it.
  slider_y=$((Y + HEIGHT - 10)) knob_x=$((X + WIDTH - 155))
  # The first tile's centre: the grid fills the window's 900 x 600 content from its top left,
  # below the menu bar and toolbar, five 176 px tiles to a row, 3 px apart.
  grid_top=$((Y + HEIGHT - 600))
  xdotool mousemove --sync $((X + 3 + 88)) $((grid_top + 88)) click 1
  sleep 0.3
  before=$(paints)
  xdotool mousemove --sync "$knob_x" "$slider_y" mousedown 1
  for dx in 10 20 30 40 50 60; do xdotool mousemove --sync $((knob_x + dx)) "$slider_y"; done
  sleep 0.2
  for dx in 40 20 0 -20 -40 -60 -80; do xdotool mousemove --sync $((knob_x + dx)) "$slider_y"; done
  sleep "$hold"
  xdotool mouseup 1
  # Settled once a paint after the drag shows every tile in view drawn; stuck when tiles still
  # wait and no paint has shown anything new for 30 s (a busy machine draws slowly, but draws).
  settled() { (($(paints) > before)) && all_drawn; }
  outcome=""
  last_count=-1 quiet_since=$SECONDS
  while [[ -z $outcome ]]; do
    if settled; then
      outcome=drawn
    elif ((SECONDS - quiet_since >= 30)); then
      outcome="stuck ($(last_paint | awk '{print "tiles " $1 " waiting " $2}'))"
      stuck=$((stuck + 1))
    else
      count=$(paints)
      if ((count != last_count)); then last_count=$count quiet_since=$SECONDS; fi
      sleep 0.2
    fi
  done
  echo "run $run: $outcome"
  quit_program "$app_pid" 10 || echo "run $run: the program did not quit" >&2
done
echo "stuck: $stuck of $runs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
