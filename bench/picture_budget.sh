#!/usr/bin/env bash
# What pictures cost, not a test; the built program under a virtual X server.
#   damaged:  peak memory with 10 designs whose headers claim about 10 metres a side (five with
#             a -X extent of 0, five with one below 0), once their tiles are drawn;
#   zoom:     one design whose header claims 1,660 mm a side ($ZOOM_MM, width x height in mm,
#             changes it), inspected and zoomed to 200 % from the picture's menu: every GUI stall over 50 ms while the Inspector opens and while
#             it zooms, and the peak memory;
#   paging:   peak and resident memory before and after paging through the 10,000 designs of
#             bench/ten_thousand.sh one row at a time (the Down key, 60 ms a row).
# usage: picture_budget.sh [damaged|zoom|paging] [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-damaged}
build=${2:-${BRODELLE_BUILD_DIR:-$root/build}}
if [[ ${BRODELLE_BENCH_INSIDE:-} != 1 ]]; then
  cmake --build "$build" --target brodelle make_design_tree stall_probe >/dev/null
  export BRODELLE_BENCH_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- bash "$0" "$what" "$build"
fi

source "$root/bench/x_session.sh"  # wait_for
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# A copy of the test design with header fields rewritten: pairs of column and text, each text
# written at its column in a field of five.
design() {
  local out=$1
  shift
  cp "$root/previews/tests/data/Star.DST" "$out"
  while (($#)); do
    printf '%5s' "$2" | dd of="$out" bs=1 seek="$1" conv=notrunc status=none
    shift 2
  done
}
kb() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$pid/status"; }
start() {
  BRODELLE_STALL_LOG=$scratch/stall BRODELLE_STALL_TRACE=$scratch/trace LD_PRELOAD=$build/bench/libstall_probe.so \
    "$build/bundle/bin/brodelle" "$@" >"$scratch/app.log" 2>&1 &
  pid=$!
  find_window() { window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1); [[ -n $window ]]; }
  wait_for 120 find_window
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
quit() {
  xdotool key --window "$window" ctrl+q 2>/dev/null || true
  wait "$pid" || true
}
colours() { xwd -root -silent | convert xwd:- -crop "$1" +repage -format %k info:; }
settled() {
  local c
  c=$(colours "$1")
  if ((c > 40 && c == last)); then return 0; fi
  last=$c
  sleep 0.5
  return 1
}

case $what in
damaged)
  mkdir "$scratch/damaged"
  for i in 1 2 3 4 5; do
    design "$scratch/damaged/zero$i.dst" 41 99999 50 0 59 99999 68 0
    design "$scratch/damaged/below$i.dst" 41 99999 50 -1 59 99999 68 -1
  done
  t0=$(date +%s.%N)
  start "$scratch/damaged"
  last=0
  wait_for 120 settled "880x560+$X+$((Y + HEIGHT - 600))"
  t1=$(date +%s.%N)
  echo "10 damaged headers: peak $(($(kb VmHWM) / 1024)) MB, resident $(($(kb VmRSS) / 1024)) MB," \
    "tiles drawn $(echo "$t0 $t1" | awk '{printf "%.1f", $2 - $1}') s after start"
  quit
  ;;
zoom)
  size=${ZOOM_MM:-1660x1660}
  half_w=$((${size%x*} * 5)) half_h=$((${size#*x} * 5))
  design "$scratch/long.dst" 41 $half_w 50 $half_w 59 $half_h 68 $half_h
  start "$scratch/long.dst"
  sleep 3
  xdotool mousemove --sync $((X + 100)) $((Y + 160)) click 1
  sleep 1
  xdotool key --window "$window" ctrl+i
  find_inspector() { inspector=$(xdotool search --onlyvisible --name '^Star' 2>/dev/null | head -n 1); [[ -n $inspector ]]; }
  wait_for 120 find_inspector || { echo "no Inspector came up"; quit; exit 1; }
  # The Inspector comes up at once and its picture follows: a white corner of a picture looks
  # like the empty canvas, so the waits are fixed ($OPEN_WAIT, $ZOOM_WAIT seconds).
  sleep "${OPEN_WAIT:-25}"
  eval "$(xdotool getwindowgeometry --shell "$inspector")"
  before=$(kb VmHWM)
  stalls() { grep -h '^== stall' "$scratch/trace" 2>/dev/null | awk '{print $3}'; }
  opening=$(stalls | wc -l)
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  sleep 0.5
  xdotool key Down Down Down Down Return
  sleep "${ZOOM_WAIT:-30}"
  echo "zoom of a $size mm design to 200 %: peak $(($(kb VmHWM) / 1024)) MB" \
    "(before the zoom $((before / 1024)) MB)"
  echo "GUI stalls over 50 ms from the start to the open Inspector (ms): $(stalls | head -n "$opening" | xargs)"
  echo "GUI stalls over 50 ms while it zoomed (ms): $(stalls | tail -n +$((opening + 1)) | xargs)"
  sed 's/^/GUI thread, whole run: /' "$scratch/stall" 2>/dev/null || echo "the stall probe wrote nothing"
  import -window root "${TMPDIR:-/tmp}/brodelle-zoom-200.png"
  quit
  ;;
paging)
  tree=${TMPDIR:-/tmp}/brodelle-10000
  if [[ ! -f $tree.written ]]; then
    rm -rf "$tree"
    "$build/bin/make_design_tree" "$tree" 100 100 2000 20000
    touch "$tree.written"
  fi
  start "$tree"
  status_empty() { (($(colours "600x16+$X+$((Y + HEIGHT - 17))") <= 2)); }
  sleep 2
  wait_for 1800 status_empty
  sleep 3
  echo "after the scan: resident $(($(kb VmRSS) / 1024)) MB, peak $(($(kb VmHWM) / 1024)) MB"
  xdotool mousemove --sync $((X + 100)) $((Y + HEIGHT - 500)) click 1
  rows=$((10000 / 5))
  xdotool key --delay 60 --repeat "$rows" Down
  sleep 3
  echo "after $rows rows: resident $(($(kb VmRSS) / 1024)) MB, peak $(($(kb VmHWM) / 1024)) MB," \
    "$(($(kb VmHWM) / 10000)) KB per design"
  import -window root "${TMPDIR:-/tmp}/brodelle-paging-end.png"
  quit
  ;;
*)
  echo "usage: picture_budget.sh [damaged|zoom|paging] [build dir]" >&2
  exit 2
  ;;
esac
