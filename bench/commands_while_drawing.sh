#!/usr/bin/env bash
# Commands while a large picture draws, not a test: the built program under a virtual X server
# with a window manager and a private session bus opens a folder of a dense design (99,990
# stitches filling a disc 200 mm across unless told) and a small one. The dense design is
# inspected and its Inspector zoomed to 800 % from its picture's menu; while that picture draws,
# the small design is selected and Inspect (its Inspector window shown) and Launch (the default
# application started: a recorder of what it is asked to open) are timed from their keys. Each
# run is a start of its own; a figure taken after the large picture came is marked "late" (the
# drawing was over by then). Prints each run's figures, then the minimum, median and maximum of
# each, with the load.
# usage: commands_while_drawing.sh [--runs N] [--stitches N] [--diameter MM] [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=5 stitches=99990 diameter=200
while (($#)); do
  case $1 in
    --runs) runs=$2; shift ;;
    --stitches) stitches=$2; shift ;;
    --diameter) diameter=$2; shift ;;
    *) break ;;
  esac
  shift
done
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
if [[ ${BRODELLE_BENCH_INSIDE:-} != 1 ]]; then
  cmake --build "$build" --target program make_design_tree >/dev/null
  export BRODELLE_BENCH_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- \
    bash "$0" --runs "$runs" --stitches "$stitches" --diameter "$diameter" "$build"
fi
source "$root/bench/x_session.sh"
x_session_start --wm
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
tool() { find "$build" -name "$1" -type f -perm -u+x | head -n 1; }

# The default application for designs, whatever type the desktop takes them for: a recorder.
launched=$scratch/launched
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$launched" >"$scratch/bin/recorder"
chmod +x "$scratch/bin/recorder"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec="%s" %%f\n%s\n' \
  "$scratch/bin/recorder" "MimeType=application/x-embroidery-dst;application/octet-stream;" \
  >"$XDG_DATA_HOME/applications/recorder.desktop"
printf '%s\n' 'application/x-embroidery-dst=recorder.desktop' \
  'application/octet-stream=recorder.desktop' >>"$XDG_CONFIG_HOME/mimeapps.list"

designs=$scratch/designs
mkdir -p "$designs"
"$(tool make_design_tree)" --disc "$designs/a dense.dst" "$stitches" "$diameter"
cp "$root/previews/tests/data/Star.DST" "$designs/b star.dst"

now_ms() { date +%s%3N; }
pictures() { grep -c '^brodelle.app: inspector picture: ' "$log" || true; }
# Whether the 800 % picture (over 16 million pixels; the small design's are far smaller) came.
large() {
  sed -n 's/^brodelle.app: inspector picture: \([0-9]*\) x \([0-9]*\)$/\1 \2/p' "$log" |
    awk '$1 * $2 > 16000000 { found = 1 } END { exit !found }'
}
opened() { (($(windows_now) > count)); }
started() { [[ -s $launched ]]; }
# Times a command's key until its check holds; "late" when the large picture had come first.
timed() {
  local name=$1 key=$2 done=$3 sent took late=""
  sent=$(now_ms)
  xdotool key "$key"
  wait_for 120 "$done"
  took=$(($(now_ms) - sent))
  large && late=" (late)"
  eval "${name}_ms+=(\"\$took\")"
  echo "run $run: $name $took ms$late"
}
windows_now() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

inspect_ms=() launch_ms=()
for ((run = 1; run <= runs; ++run)); do
  log=$scratch/app-$run.log
  rm -f "$launched"
  QT_LOGGING_RULES="brodelle.app.debug=true;brodelle.grid.debug=true" \
    QT_MESSAGE_PATTERN='%{category}: %{message}' \
    "$build/bundle/bin/brodelle" "$designs" >"$log" 2>&1 &
  pid=$!
  x_session_pids+=("$pid")
  find_window() { window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1); [[ -n $window ]]; }
  wait_for 120 find_window
  drawn() { grep -qE '^brodelle.grid: paint .* tiles 2 waiting 0 ' "$log"; }
  wait_for 120 drawn
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  # The dense design first, inspected; its first picture shown.
  xdotool key Right
  sleep 0.3
  xdotool key ctrl+i
  first() { (($(pictures) >= 1)); }
  wait_for 300 first
  inspector=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" | head -n 1)
  xdotool windowactivate --sync "$inspector" 2>/dev/null || true
  # 800 %, the menu's sixth entry.
  xdotool mousemove --window "$inspector" 100 100 click 3
  sleep 0.5
  xdotool key Down Down Down Down Down Down Return
  zoomed=$(now_ms)
  sleep 1  # the large picture is drawing
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key Right
  sleep 0.5
  count=$(windows_now)
  timed inspect ctrl+i opened
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  timed launch ctrl+l started
  # The large picture, once it comes: the commands were timed while it was drawing.
  if wait_for 600 large; then
    echo "run $run: the large picture came $(($(now_ms) - zoomed)) ms after the zoom"
  else
    echo "run $run: the large picture never came"
  fi
  # The quit key to the window in front; a program not ended within a minute is ended.
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key ctrl+q
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_for 60 ended || { echo "run $run: the quit key did not end the program"; kill "$pid"; }
  wait "$pid" 2>/dev/null || true
  echo "run $run: pictures drawn: $(sed -n 's/^brodelle.app: inspector picture: //p' "$log" | paste -sd, -)"
done

stats() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "min %d, median %d, max %d ms", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
echo "Inspect: $(stats "${inspect_ms[@]}")"
echo "Launch: $(stats "${launch_ms[@]}")"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
