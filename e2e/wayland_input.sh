#!/usr/bin/env bash
# The program on Wayland with a pointer and a keyboard: a compositor whose screen is a window of
# a virtual X server takes xdotool's clicks and keys to its clients. With the sanitizers' leak
# checks on, the program: drags tiles out to a small Qt drop target, which moves the file of a
# plain drag and copies the files of a drag with Ctrl held; takes the file of a later start ("Open with") with that start's activation token
# and comes forward with it; takes a name typed into a text field; quits with status 0 on its
# quit key. The compositor places windows
# where it likes: the drop target fills the desktop below the program's window, and a screenshot
# finds the two by their colours, the drop target's magenta and the grid's dark grey. Every wait polls for an effect (a log line, a file), within a bound.
# usage: wayland_input.sh <program> <drop target> <design tree writer> <a design> <artifacts>
set -euo pipefail

# shellcheck source=e2e/steps.sh
source "$(dirname "$0")/steps.sh"
under_x "$5" 2440x1040x24 weston xvfb-run dbus-run-session xdotool import convert -- "$0" "$@"

program=$1 drop_target=$2 tree_writer=$3 design=$4 shots=$5
# Leaks are checked: libraries that keep memory to the end are in the suppressions.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
scratch=$(mktemp -d)
app_pid="" weston_pid="" target_pid=""
stop_programs() {
  signal_each KILL "$app_pid" "$target_pid"
  signal_each TERM "$weston_pid"
}
trap 'end_of_run $? "$shots"' EXIT

private_desktop
unset QT_QPA_PLATFORM

# The compositor's screen: a window of 2400 x 1000 at the X screen's top-left corner. (One
# screen: a button held down keeps the pointer in the X window it was pressed in.)
socket=brodelle-e2e-input
start_weston x11 2400 1000 "$socket"
export WAYLAND_DISPLAY=$socket
# The compositor follows the pointer from when it enters its window.
xdotool mousemove --sync 2430 1030 mousemove --sync 1200 500

# The box of the areas of one colour on the compositor's screen below its panel, as "width
# height left top"; empty when none. Lone pixels of the colour (in a text's edges) are left out:
# the area is eroded by 3 pixels before it is measured, and widened again after.
box_of() {
  local left=0
  import -window root -crop "2400x960+0+40" +repage "$scratch/screen.png"
  convert "$scratch/screen.png" -fill black +opaque "$1" -fill white -opaque "$1" \
    -morphology Erode Square:3 -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+' |
    awk -v left="$left" 'NF == 4 && $1 > 1 { print $1 + 6, $2 + 6, $3 + left - 3, $4 + 40 - 3 }' ||
    true
}

designs=$scratch/designs dropped=$scratch/dropped
mkdir -p "$designs" "$dropped"
cp "$design" "$designs/Star.dst"
"$tree_writer" "$designs" 1 7 2000 6000
count=$(find "$designs" -maxdepth 1 -type f | wc -l)
later=$scratch/later.dst
# Whether a paint after the log's first `mark` lines showed `count` tiles, none waiting.
drew_since() {
  alive
  tail -n +$(($1 + 1)) "$scratch/app.log" |
    grep -oE 'brodelle.grid: paint [0-9.]+ first [0-9]+ tiles [0-9]+ waiting [0-9]+' |
    awk -v count="$2" '$7 == count && $9 == 0 { found = 1 } END { exit !found }'
}
cp "$design" "$later"

# 1. The drop target, filling the desktop.
"$drop_target" "Drop Target" "$dropped" 0 0 maximized >>"$scratch/target.log" 2>&1 &
target_pid=$!
wait_for 60 grep -qsx ready "$scratch/target.log" || fail "the drop target did not come up"
target=""
target_shown() {
  target=$(box_of '#FF00FF')
  [[ -n $target ]] && read -r w h _ _ <<<"$target" && ((w > 2000 && h > 800))
}
wait_for 60 target_shown || fail "the drop target is not on the screen"

# 2. The program on the designs, with its grid's paint log, over the drop target.
start_on_wayland "$designs"
wait_for 180 grid_drew "$count" || fail "the grid did not draw the $count designs"
grid=""
grid_shown() {
  grid=$(box_of '#545454')
  [[ -n $grid ]] && read -r w h _ _ <<<"$grid" && ((w > 300 && h > 300))
}
wait_for 30 grid_shown || fail "the grid is not on the screen"
read -r gw gh gx gy <<<"$grid"
echo "the grid is at $gx,$gy, $gw x $gh"
# The drop goes to the middle of the wider strip of the drop target beside the program's window,
# well away from the window's edges.
if ((gx > 2400 - gx - gw)); then target_x=$((gx / 2 - 60)); else target_x=$(((gx + gw + 2400) / 2 + 60)); fi
target_y=500
pixel=$(convert "$scratch/screen.png" -format "%[hex:p{$target_x,$((target_y - 40))}]" info:)
[[ $pixel == FF00FF* ]] || fail "the drop target is not at $target_x,$target_y ($pixel)"
import -window root "$shots/start.png"

# The tiles: 176 pixels square, as many to a row as the grid's width holds, spread evenly.
per_row=$((gw / 176))
gap=$(((gw - per_row * 176) / (per_row + 1)))
tile() { echo "$((gx + gap + $2 * (176 + gap) + 88)) $((gy + $1 * 176 + 88))"; }

overs() { grep -cx over "$scratch/target.log" || true; }
more_overs() { (($(overs) > $1)); }
dropped_on_target() { grep -qx dropped "$scratch/target.log"; }

# 3. A plain drag of one tile onto the drop target: it moves the file.
: >"$scratch/target.log"
mark=$(wc -l <"$scratch/app.log")
read -r x y <<<"$(tile 0 0)"
xdotool mousemove --sync "$x" "$y" mousedown 1
xdotool mousemove --sync $((x + 10)) "$y" mousemove --sync $((x + 40)) $((y + 10))
xdotool mousemove --sync "$target_x" "$target_y"
wait_for 30 more_overs 0 || fail "the drag never reached the drop target: $(cat "$scratch/target.log")"
seen=$(overs)
xdotool mousemove --sync $((target_x + 5)) $((target_y + 5))
wait_for 30 more_overs "$seen" || fail "the drag stopped answering over the drop target"
xdotool mouseup 1
wait_for 30 dropped_on_target || fail "nothing was dropped on the target"
action=$(grep -vx over "$scratch/target.log" | head -n 1)
path=$(grep -vx over "$scratch/target.log" | sed -n 2p)
[[ $action == move ]] || fail "a plain drag made a $action: $(cat "$scratch/target.log")"
[[ $path == "$designs/"* ]] || fail "the target got $path"
[[ -f $dropped/$(basename "$path") && ! -e $path ]] || fail "$path was not moved"
import -window root "$shots/moved.png"
echo "a plain drag moved $(basename "$path")"
# Its tile leaves the grid, as after Trash, before the next drag picks its tiles.
wait_for 60 drew_since "$mark" $((count - 1)) || fail "the moved design's tile stayed in the grid"
count=$((count - 1))

# 3b. Two tiles dragged with Ctrl held from before the press: the target copies them. (Qt 6.4's
# Wayland platform starts no drag when a key went down after the button: see the README.)
read -r x y <<<"$(tile 0 1)"
xdotool mousemove --sync "$x" "$y" click 1
: >"$scratch/target.log"
read -r x y <<<"$(tile 0 2)"
xdotool keydown ctrl mousemove --sync "$x" "$y" mousedown 1
xdotool mousemove --sync $((x + 10)) "$y" mousemove --sync $((x + 40)) $((y + 10))
xdotool mousemove --sync "$target_x" "$target_y"
wait_for 30 more_overs 0 || fail "the Ctrl drag never reached the drop target"
seen=$(overs)
xdotool mousemove --sync $((target_x + 5)) $((target_y + 5))
wait_for 30 more_overs "$seen" || fail "the Ctrl drag stopped answering over the drop target"
xdotool mouseup 1 keyup ctrl
wait_for 30 dropped_on_target || fail "nothing was dropped on the target with Ctrl"
action=$(grep -vx over "$scratch/target.log" | head -n 1)
mapfile -t paths < <(grep -vx over "$scratch/target.log" | sed -n '2,/^dropped$/p' | grep -vx dropped)
[[ $action == copy ]] || fail "a Ctrl drag made a $action: $(cat "$scratch/target.log")"
((${#paths[@]} == 2)) || fail "the Ctrl drag carried ${#paths[@]} files: $(cat "$scratch/target.log")"
for path in "${paths[@]}"; do
  [[ -f $path && -f $dropped/$(basename "$path") ]] || fail "$path was not copied"
done
! grep -qx failed "$scratch/target.log" || fail "the target could not copy: $(cat "$scratch/target.log")"
echo "a Ctrl drag copied $(basename "${paths[0]}") and $(basename "${paths[1]}")"

# 4. A later start with a file and its launcher's token: it hands both over and ends with 0, and
# the running window adds the design and comes forward with the token.
mark=$(wc -l <"$scratch/app.log")
XDG_ACTIVATION_TOKEN=e2e-launcher-token QT_QPA_PLATFORM=wayland "$program" "$later" \
  >"$scratch/later.log" 2>&1 || fail "the later start ended with status $?: $(tail -n 20 "$scratch/later.log")"
handed() { alive && grep -q 'brodelle.app: handed over: 1 files, activation token given' "$scratch/app.log"; }
wait_for 60 handed || fail "the running program did not take the file with the token: $(grep 'brodelle.app' "$scratch/app.log" | tail -n 3)"
wait_for 60 drew_since "$mark" $((count + 1)) || fail "the grid does not show the added design"
echo "the later start handed over its file and token"

# 4b. Typing into a text field (the keyboard's compose state, whose memory the leak check at the
# end sees): the folder chooser's name field takes a name, which is selected, and the chooser is
# closed with Escape. (Copying it too leaves Qt 6.4's Wayland clipboard blocks at the end, held
# by the protocol objects it never destroys: not checked here.)
read -r x y <<<"$(tile 1 1)"
xdotool mousemove --sync "$x" "$y" click 1
took_key() { alive && grep -q "brodelle.keys: key $1 at" "$scratch/app.log"; }
before=$(box_of '#FFFFFF')
xdotool key ctrl+f
# (A key that runs a menu's command comes as a shortcut, which the key log does not see: the
# chooser is looked for on the screen, white where the window's tiles are not.)
chooser_shown() { [[ $(box_of '#FFFFFF') != "$before" ]]; }
wait_for 60 chooser_shown || fail "the folder chooser did not come up"
xdotool type --delay 50 "Rose garden"
xdotool key ctrl+a
wait_for 30 took_key Ctrl+A || fail "the chooser did not take the keys typed"
import -window root "$shots/typed.png"
xdotool key Escape
wait_for 30 took_key Esc || fail "the chooser did not take Escape"
chooser_gone() { [[ $(box_of '#FFFFFF') == "$before" ]]; }
wait_for 60 chooser_gone || fail "the folder chooser did not close"
echo "typed into the folder chooser's name field"

# 5. The quit key, in the program's window: status 0, nothing leaked, no undefined behaviour.
read -r x y <<<"$(tile 1 1)"
xdotool mousemove --sync "$x" "$y" click 1
xdotool key ctrl+q
ends_cleanly 60 "on its key"
echo PASSED
