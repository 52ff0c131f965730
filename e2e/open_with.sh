#!/usr/bin/env bash
# "Open with Brodelle" while it runs, under a virtual X server with a window manager and a
# private session bus: the running window, minimised, comes back and forward with the files of a
# later start; a running start stopped for longer than a later start waits for it does not also
# open the files that start then opened itself. Every wait polls for an effect, within a bound.
# usage: open_with.sh <program> <a design> <artifacts>
set -euo pipefail

# shellcheck source=e2e/steps.sh
source "$(dirname "$0")/steps.sh"
under_x "$3" 1280x900x24 xvfb-run dbus-run-session xdotool xprop openbox import -- "$0" "$@"

program=$1 star=$2 shots=$3
# The program leaves through X, D-Bus and GL client libraries that keep memory to the end:
# leaks are the unit tests' to find.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
scratch=$(mktemp -d)
first="" second="" wm=""
stop_programs() {
  # A start stopped on purpose is let go on before it is asked to end.
  signal_each CONT "$first" "$second"
  signal_each TERM "$first" "$second" "$wm"
}
trap 'end_of_run $? "$shots"' EXIT


private_desktop
unset QT_QPA_PLATFORM

openbox >"$scratch/openbox.log" 2>&1 &
wm=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 30 wm_running || fail "the window manager did not start"

for name in one two three four; do
  mkdir -p "$scratch/$name"
  cp "$star" "$scratch/$name/$name.dst"
done

# Starts the program on one design from that design's folder and waits for it to end.
start() { (cd "$scratch/$1" && exec "$program" "$1.dst"); }

# It logs each key it takes (brodelle.keys).
(cd "$scratch/one" && QT_LOGGING_RULES=brodelle.keys.debug=true \
  QT_MESSAGE_PATTERN='%{category}: %{message}' exec "$program" one.dst) >"$scratch/first.log" 2>&1 &
first=$!
window=""
find_window() {
  kill -0 "$first" 2>/dev/null || fail "the first start ended: $(tail -n 20 "$scratch/first.log")"
  window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1)
  [[ -n $window ]]
}
wait_for 120 find_window || fail "no Brodelle window came up"
# The number of designs the running window's title counts.
designs() { xdotool getwindowname "$window" | sed -n 's/^Brodelle (\([0-9]*\) .*/\1/p'; }
has_designs() { [[ $(designs) == "$1" ]]; }
wait_for 60 has_designs 1 || fail "the first design was not added: $(xdotool getwindowname "$window")"

# 1. Minimised, the window comes back and forward when a later start hands it a file.
# Its start asks to come forward too, and Qt sends that request when it handles the window's
# mapping, which may come after the window manager has already brought a new window forward: a
# minimise made before would be undone. Events reach the program in order, so once it has taken
# a key pressed after the window came forward, it has handled the mapping and asked.
forward() { [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]; }
wait_for 30 forward || fail "the window did not come forward at its start"
xdotool key shift
key_taken() { grep -q '^brodelle.keys: key ' "$scratch/first.log"; }
wait_for 30 key_taken || fail "the window took no key: $(tail -n 20 "$scratch/first.log")"
# The window manager hides a minimised window at the end of an animation, and xdotool's --sync
# returns at once whatever the window's state: the look waits for the window to be hidden.
xdotool windowminimize "$window"
visible() { xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | grep -qx "$window"; }
hidden() { ! visible; }
wait_for 30 hidden || fail "the window did not minimise"
start two >"$scratch/second.log" 2>&1 || fail "the second start ended with status $?"
restored() { visible && [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]; }
wait_for 30 restored || fail "the minimised window was not brought back and forward"
wait_for 60 has_designs 2 || fail "the handed-over design was not added"
import -window root "$shots/restored.png"

# 2. Stopped past the wait of a later start, which then opens its file itself: the running start,
# once it goes on, does not open that file too.
kill -STOP "$first"
(cd "$scratch/three" && exec "$program" three.dst) >"$scratch/third.log" 2>&1 &
second=$!
own_window() {
  kill -0 "$second" 2>/dev/null || fail "the start made meanwhile ended: $(tail "$scratch/third.log")"
  (($(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | wc -l) > 1))
}
wait_for 60 own_window || fail "the start made while the first was stopped showed no window"
import -window root "$shots/stopped.png"
kill "$second"
wait "$second" || true
second=""
kill -CONT "$first"
# Hand-overs are taken in turn: once a later one has been answered, the one made while the first
# was stopped has been dealt with too.
start four >"$scratch/fourth.log" 2>&1 || fail "the hand-over after the stop ended with status $?"
start four >>"$scratch/fourth.log" 2>&1 || fail "the second hand-over of four ended with status $?"
wait_for 30 has_designs 3 ||
  fail "the running window holds $(designs) designs, not one, two and four"
import -window root "$shots/after-stop.png"
echo "PASSED"
