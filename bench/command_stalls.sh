#!/usr/bin/env bash
# The GUI thread's longest stall while commands wait on outside programs, not a test: Move to
# Trash on a selection of generated designs (1,000 unless told), and Reveal against a file
# manager that takes the call and never answers. The program runs under a virtual X server and a
# private session bus, with the stall probe; each figure covers its command alone, from the key
# that starts it until its effect is over.
# usage: command_stalls.sh [build dir] [designs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
count=${2:-1000}
if [[ ${BRODELLE_BENCH_INSIDE:-} != 1 ]]; then
  cmake --build "$build" --target brodelle make_design_tree stall_probe e2e_file_manager >/dev/null
  export BRODELLE_BENCH_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- bash "$0" "$build" "$count"
fi

scratch=$(mktemp -d)
app_pid="" fm_pid=""
cleanup() {
  [[ -z $app_pid ]] || kill "$app_pid" 2>/dev/null || true
  [[ -z $fm_pid ]] || kill "$fm_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
tool() { find "$build" -name "$1" -type f -perm -u+x | head -n 1; }

designs=$scratch/designs
"$(tool make_design_tree)" "$designs" 1 "$count" 500 1500 >/dev/null
"$(tool e2e_file_manager)" --silent "$scratch/revealed" >"$scratch/fm.out" &
fm_pid=$!
wait_for 30 grep -q ready "$scratch/fm.out"

stall=$scratch/stall reset=$scratch/reset
BRODELLE_STALL_LOG=$stall BRODELLE_STALL_RESET=$reset LD_PRELOAD=$build/bench/libstall_probe.so \
  "$build/bundle/bin/brodelle" "$designs" >"$scratch/app.log" 2>&1 &
app_pid=$!
window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1); [[ -n $window ]]; }
wait_for 120 find_window
eval "$(xdotool getwindowgeometry --shell "$window")"
status="600x16+$X+$((Y + HEIGHT - 17))"
colours() { xwd -root -silent | convert xwd:- -crop "$1" +repage -format %k info:; }
# The scan is over when the status line, with its wheel and text, is empty again.
status_empty() { (($(colours "$status") <= 2)); }
wait_for 600 status_empty
sleep 2
# The first tile, clicked: the window has the focus and one design is selected.
xdotool mousemove --sync $((X + 88)) $((Y + HEIGHT - 600 + 107)) click 1
sleep 1

longest() { sed -n 's/^longest stall \([0-9.]*\) ms.*/\1/p' "$stall"; }
measure_from_now() {
  touch "$reset"
  wait_for 10 test ! -e "$reset"
}

# Reveal: the file manager takes the call and never answers.
measure_from_now
xdotool key --window "$window" ctrl+r
wait_for 30 test -s "$scratch/revealed"
sleep 11 # past the reveal program's own wait for an answer
echo "reveal, silent file manager: longest GUI stall $(longest) ms"

# Trash: every design, confirmed with the dialog's default button.
xdotool key --window "$window" ctrl+a
sleep 1
shown=$(xdotool search --onlyvisible --class brodelle | wc -l)
xdotool key --window "$window" ctrl+Delete
asked() { (($(xdotool search --onlyvisible --class brodelle | wc -l) > shown)); }
wait_for 30 asked
sleep 1
measure_from_now
started=$(date +%s.%N)
xdotool key Return
trashed() { (($(find "$XDG_DATA_HOME/Trash/files" -type f 2>/dev/null | wc -l) >= count)); }
wait_for 1800 trashed
ended=$(date +%s.%N)
sleep 3 # the tiles go
echo "trash $count designs in $(echo "$started $ended" | awk '{printf "%.1f", $2 - $1}') s: longest GUI stall $(longest) ms"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
xdotool key --window "$window" ctrl+q
wait "$app_pid" || true
app_pid=""
