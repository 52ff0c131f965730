#!/usr/bin/env bash
# Tiles dragged out of the program's grid under a real X server, with the pointer and the
# keyboard as a user would: onto a small Qt drop target, which moves the file of a plain drag
# (its tile then leaves the grid) and copies the files of a drag with Ctrl held, as Qt proposes,
# and onto the grid of a second Brodelle, which adds the design. Qt programs ask for the dragged
# files only after the drop, when the dragging side's drag call has returned. Every wait polls
# for an effect, within a bound.
# usage: drag_out.sh <build dir> <drop target> <design tree writer> <a design> <artifacts>
set -euo pipefail

# shellcheck source=e2e/steps.sh
source "$(dirname "$0")/steps.sh"
under_x "$5" 1920x1000x24 xvfb-run dbus-run-session dbus-daemon xdotool import convert -- "$0" "$@"

build=$1 drop_target=$2 tree_writer=$3 star=$4 shots=$5
program=$build/bundle/bin/brodelle
# The program leaves through X, D-Bus and GL client libraries that keep memory to the end: leaks
# are the unit tests' to find; any other finding still ends it with a failure.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
scratch=$(mktemp -d)
a_pid="" b_pid="" target_pid="" b_bus_pid=""
stop_programs() { signal_each TERM "$a_pid" "$b_pid" "$target_pid" "$b_bus_pid"; }
trap 'end_of_run $? "$shots"' EXIT

private_desktop
unset QT_QPA_PLATFORM

designs=$scratch/designs dropped=$scratch/dropped others=$scratch/others
mkdir -p "$designs" "$dropped" "$others"
cp "$star" "$designs/Star.dst"
"$tree_writer" "$designs" 1 7 2000 6000
cp "$star" "$others/Other Star.dst"

alive() {
  local pid=$1 log=$2
  kill -0 "$pid" 2>/dev/null || fail "$log ended early: $(tail -n 20 "$scratch/$log.log")"
}

# Brodelle A on the designs, at the screen's left edge.
"$program" "$designs" >"$scratch/a.log" 2>&1 &
a_pid=$!
# The browser window of the program with that process id and log, into $window.
window=""
find_window() {
  alive "$1" "$2"
  window=$(xdotool search --all --onlyvisible --pid "$1" --name '^Brodelle' 2>/dev/null | head -n 1)
  [[ -n $window ]]
}
wait_for 120 find_window "$a_pid" a || fail "no Brodelle window came up"
a_window=$window
xdotool windowmove --sync "$a_window" 0 0
eval "$(xdotool getwindowgeometry --shell "$a_window")"
grid_x=$X grid_y=$((Y + HEIGHT - 600))

# A tile can be dragged once it shows its picture: the grid then shows the designs' many shades,
# and they no longer change.
last_colours=0
tiles_drawn() {
  alive "$a_pid" a
  local now
  now=$(import -window root -crop "880x580+${grid_x}+${grid_y}" +repage "$scratch/grid.png" &&
    convert "$scratch/grid.png" -format %k info:)
  if ((now > 150 && now == last_colours)); then return 0; fi
  last_colours=$now
  return 1
}
wait_for 120 tiles_drawn || fail "the tiles were not drawn ($last_colours shades in the grid)"

# The middle of the tile at a row and column: 176-pixel tiles, five to a row.
tile() { echo "$((grid_x + 88 + $2 * 176)) $((grid_y + 107 + $1 * 176))"; }

# The drop target to the right of A.
# Its output is appended to, so the log can be emptied before each drag.
"$drop_target" "Drop Target" "$dropped" 1000 100 >>"$scratch/target.log" 2>&1 &
target_pid=$!
wait_for 60 grep -qx ready "$scratch/target.log" || fail "the drop target did not come up"
target_x=1150 target_y=250

overs() { grep -cx over "$scratch/target.log" || true; }
more_overs() { (($(overs) > $1)); }
dropped_on_target() { grep -qx dropped "$scratch/target.log"; }
# On a busy machine the drag may start after the pointer has reached the target: it tells the
# target where it is at the pointer's next motion, so the hand keeps moving a pixel or two, as a
# person's does, while it waits.
wiggle=0
moving_overs() {
  wiggle=$((2 - wiggle))
  xdotool mousemove --sync $((target_x + wiggle)) "$target_y"
  more_overs "$1"
}

# Presses on the tile at (x, y) and drags to the drop target; the button goes up once the target
# has taken two positions, so the dragging side has had its answer to the first.
drag_to_target() {
  local x=$1 y=$2
  : >"$scratch/target.log"
  xdotool mousemove --sync "$x" "$y" mousedown 1
  xdotool mousemove --sync $((x + 10)) "$y" mousemove --sync $((x + 40)) $((y + 10))
  xdotool mousemove --sync "$target_x" "$target_y"
  wait_for 30 moving_overs 0 || fail "the drag never reached the drop target"
  local seen
  seen=$(overs)
  xdotool mousemove --sync $((target_x + 5)) $((target_y + 5))
  wait_for 30 more_overs "$seen" || fail "the drag stopped answering over the drop target"
  xdotool mouseup 1
  wait_for 30 dropped_on_target || fail "nothing was dropped on the target"
}
# What the target did ("copy" or "move") and the paths it got.
action() { grep -vx over "$scratch/target.log" | head -n 1; }
received() { grep -vx over "$scratch/target.log" | sed -n '2,/^dropped$/p' | grep -vx dropped || true; }
check_drop() {
  local expected=$1 count=$2
  [[ $(action) == "$expected" ]] || fail "not a $expected: $(cat "$scratch/target.log")"
  mapfile -t paths < <(received)
  [[ ${#paths[@]} -eq $count ]] || fail "the target got ${#paths[@]} files: $(cat "$scratch/target.log")"
  grep -qx failed "$scratch/target.log" && fail "the target could not $expected: $(cat "$scratch/target.log")"
  for path in "${paths[@]}"; do
    [[ $path == "$designs/"* ]] || fail "the target got $path"
    [[ -f $dropped/$(basename "$path") ]] || fail "$path did not arrive"
    if [[ $expected == move ]]; then
      [[ ! -e $path ]] || fail "$path stayed where it was"
    else
      [[ -f $path ]] || fail "$path left its place"
    fi
  done
  ((count < 2)) || [[ ${paths[0]} != "${paths[1]}" ]] || fail "the same file came twice"
}

# The number of items A's title tells.
a_items() { xdotool getwindowname "$a_window" | sed -n 's/^Brodelle (\([0-9]*\) items*)$/\1/p'; }
a_has() { [[ $(a_items) == "$1" ]]; }

# 1. One tile, a plain drag: Qt proposes a move, and the target moves the file, after the drag
# call has returned; the tile then leaves A's grid, the others moving up one place.
before=$(a_items)
[[ -n $before ]] || fail "A's title tells no count: $(xdotool getwindowname "$a_window")"
# shellcheck disable=SC2046
drag_to_target $(tile 0 0)
check_drop move 1
wait_for 30 a_has $((before - 1)) || fail "the moved tile stayed: $(xdotool getwindowname "$a_window")"
import -window root "$shots/moved.png"

# 2. A second tile added with Ctrl and both dragged with Ctrl held: the target copies them.
# shellcheck disable=SC2046
xdotool mousemove --sync $(tile 0 1) click 1
xdotool keydown ctrl
# shellcheck disable=SC2046
drag_to_target $(tile 0 2)
xdotool keyup ctrl
check_drop copy 2
import -window root "$shots/copied.png"

# 3. Brodelle B, on a session bus of its own so it does not hand its folder to A, right of A.
kill "$target_pid"
target_pid=""
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$scratch/bus"
b_bus_address=$(sed -n 1p "$scratch/bus") b_bus_pid=$(sed -n 2p "$scratch/bus")
# B tells each position of a drag over its grid in its log.
DBUS_SESSION_BUS_ADDRESS=$b_bus_address QT_LOGGING_RULES=brodelle.drops.debug=true \
  "$program" "$others" >"$scratch/b.log" 2>&1 &
b_pid=$!
wait_for 120 find_window "$b_pid" b || fail "the second Brodelle's window did not come up"
b_window=$window
b_has() { [[ $(xdotool getwindowname "$b_window") == "Brodelle ($1)" ]]; }
wait_for 60 b_has "1 item" || fail "the second Brodelle shows $(xdotool getwindowname "$b_window")"
xdotool windowmove --sync "$b_window" 960 0

# The last tile of A's first row, dropped on B's grid. The button goes up once B has taken two
# positions, so the dragging side has had B's answer to the first; the hand keeps moving until
# then, as for the drop target.
b_positions() { grep -c 'brodelle.drops: drag at .*: taken' "$scratch/b.log" || true; }
moving_over_b() {
  wiggle=$((2 - wiggle))
  xdotool mousemove --sync $((1400 + wiggle)) 400
  (($(b_positions) > 1))
}
read -r x y <<<"$(tile 0 4)"
xdotool mousemove --sync "$x" "$y" mousedown 1
xdotool mousemove --sync $((x + 10)) "$y" mousemove --sync $((x + 40)) $((y + 10))
xdotool mousemove --sync 1400 400
wait_for 30 moving_over_b || fail "the drag never reached the second Brodelle: $(tail -n 5 "$scratch/b.log")"
xdotool mouseup 1
wait_for 60 b_has "2 items" || fail "the second Brodelle did not add the tile: $(xdotool getwindowname "$b_window")"
import -window root "$shots/between-windows.png"

# Both quit cleanly, each with its keyboard shortcut in its focused window.
ended() { ! kill -0 "$1" 2>/dev/null; }
xdotool windowfocus --sync "$a_window" key ctrl+q
wait_for 60 ended "$a_pid" || fail "Brodelle A did not quit"
wait "$a_pid" || fail "Brodelle A quit with status $?: $(tail -n 20 "$scratch/a.log")"
a_pid=""
xdotool windowfocus --sync "$b_window" key ctrl+q
wait_for 60 ended "$b_pid" || fail "Brodelle B did not quit"
wait "$b_pid" || fail "Brodelle B quit with status $?: $(tail -n 20 "$scratch/b.log")"
b_pid=""
echo PASSED
