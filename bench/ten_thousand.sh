#!/usr/bin/env bash
# The 10,000-design timing, not a test: 100 folders of 100 designs of 2,000-20,000 stitches,
# written by our own DST writer, opened by the built program under a virtual X server. Prints
# the time to the window, to the first screen of drawn tiles, to the end of the scan, to the
# drawn tiles after a scroll to the end, the peak memory and the longest GUI stall.
# usage: ten_thousand.sh [build dir]   (the design tree is kept in $TMPDIR between runs)
# With BRODELLE_STALL_TRACE set to a file name, the GUI thread's call stacks during each stall
# over 50 ms are written there, symbolised.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
if [[ ${BRODELLE_BENCH_INSIDE:-} != 1 ]]; then
  cmake --build "$build" --target brodelle make_design_tree stall_probe >/dev/null
  export BRODELLE_BENCH_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- bash "$0" "$build"
fi

tree=${TMPDIR:-/tmp}/brodelle-10000
if [[ ! -f $tree.written ]]; then
  rm -rf "$tree"
  "$build/bin/make_design_tree" "$tree" 100 100 2000 20000
  touch "$tree.written"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

now() { date +%s.%N; }
since() { echo "$1 $2" | awk '{printf "%.2f", $2 - $1}'; }
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# The probe's "module offset" lines, each followed by its function and source line.
symbolise() {
  local map=$scratch/symbols offsets=$scratch/offsets f
  : >"$map"
  for f in $(awk '!/^(==|--)/ {print $1}' "$1" | sort -u); do
    awk -v f="$f" '$1 == f {print $2}' "$1" | sort -u >"$offsets"
    addr2line -f -C -e "$f" <"$offsets" | paste - - | paste "$offsets" - | sed "s|^|$f |" >>"$map"
  done
  awk 'NR == FNR { k = $1 " " $2; $1 = $2 = ""; sym[k] = $0; next }
       /^(==|--)/ { print; next }
       { k = $1 " " $2; n = split($1, p, "/"); print "  " p[n] ":" ((k in sym) ? sym[k] : $2) }' \
    "$map" "$1"
}

start=$(now)
env ${BRODELLE_STALL_TRACE:+BRODELLE_STALL_TRACE=$scratch/trace} \
  BRODELLE_STALL_LOG=$scratch/stall LD_PRELOAD=$build/bench/libstall_probe.so \
  "$build/bundle/bin/brodelle" "$tree" >"$scratch/app.log" 2>&1 &
pid=$!
window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1); [[ -n $window ]]; }
wait_for 120 find_window
shown=$(now)
eval "$(xdotool getwindowgeometry --shell "$window")"
grid="880x560+$X+$((Y + HEIGHT - 600))"
status="600x16+$X+$((Y + HEIGHT - 17))"
# The screen, cropped; xwd, unlike import, reads it without grabbing the X server, which would
# hold back the program's own requests and show up as GUI stalls.
shot() { xwd -root -silent | convert xwd:- ${1:+-crop "$1" +repage} "$2"; }
colours() { xwd -root -silent | convert xwd:- -crop "$1" +repage -format %k info:; }
last=0
tiles_drawn() {
  local c
  c=$(colours "$grid")
  if ((c > 150 && c == last)); then return 0; fi
  last=$c
  return 1
}
wait_for 300 tiles_drawn
first_screen=$(now)
# The scan is over when the status line, with its wheel and text, is empty again.
status_empty() { (($(colours "$status") <= 2)); }
wait_for 1800 status_empty
scanned=$(now)
# Scroll to the end: drag the scroll bar's thumb, at the top of its track, to the bottom.
shot "$grid" "$scratch/top.png"
xdotool mousemove --sync $((X + 892)) $((Y + HEIGHT - 555)) mousedown 1 \
  mousemove --sync $((X + 892)) $((Y + HEIGHT - 30)) mouseup 1
scrolled=$(now)
moved() {
  shot "$grid" "$scratch/now.png"
  ! compare -metric AE "$scratch/top.png" "$scratch/now.png" null: 2>/dev/null
}
wait_for 60 moved
last=0
wait_for 300 tiles_drawn
end_drawn=$(now)
peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
cp "$scratch/stall" "$scratch/stall-before-quit" 2>/dev/null || true
shot "" "$scratch/end.png" && cp "$scratch/end.png" "${TMPDIR:-/tmp}/brodelle-10000-end.png"
xdotool key --window "$window" ctrl+q
wait "$pid" || true

echo "load average at the end  $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "window shown             $(since "$start" "$shown") s after start"
echo "first screen of tiles    $(since "$shown" "$first_screen") s after the window showed"
echo "scan finished            $(since "$start" "$scanned") s after start"
echo "tiles after scroll       $(since "$scrolled" "$end_drawn") s"
echo "peak memory              $((peak / 1024)) MB, $((peak / 10000)) KB per design"
sed 's/^/GUI thread: /' "$scratch/stall-before-quit" 2>/dev/null || echo "the stall probe wrote nothing"
if [[ -n ${BRODELLE_STALL_TRACE:-} ]]; then
  if [[ -f $scratch/trace ]]; then symbolise "$scratch/trace" >"$BRODELLE_STALL_TRACE"; else : >"$BRODELLE_STALL_TRACE"; fi
  echo "stalls over 50 ms: $(grep -c '^== stall' "$BRODELLE_STALL_TRACE"), stacks in $BRODELLE_STALL_TRACE"
fi
