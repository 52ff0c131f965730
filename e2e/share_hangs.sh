#!/usr/bin/env bash
# A share that stops answering: the built program opens a folder of designs on a FUSE file system
# of the test's own (hanging_fs) whose reads, listings or every operation wait, as a share gone
# away does. While the program waits on the share, its window goes on taking keys (each press
# is told by the program's own key log), and Quit ends it. Each way the share hangs is a run of
# its own, under a virtual X server with a window manager and a private session bus. Then, with
# the folder shown and a tile selected while the share still answered, each command that asks
# for a design's file is a run of its own: every operation waits, the command's key is pressed,
# the command reaches the share (off the GUI thread) and the window goes on taking keys: moving
# the selection (the newly selected design's application is looked up for the launch caption),
# Launch, Save Preview, Inspect, and a zoom in an Inspector opened before. Last, a design and a
# folder on the share are dragged from another program over the window while every operation
# waits: the window answers the drag (the program's drop log tells each position it took),
# takes the drop, whose items are looked at off the GUI thread, and goes on taking keys. After
# them, a folder with a file-like name ("Designs.old") is dragged over the window: its name leaves
# it open, and the look at it, off the GUI thread, waits on the share while the window refuses
# that drag, and quits all the same. Then, while the share hangs for good, what does not need it
# goes on: a folder of three designs on a local disk, chosen with Find Files, is listed and its
# tiles drawn, and Ctrl+I on one of them opens its Inspector (each time printed).
#
# While the keys are pressed the share answers nothing at all, so a key waits as long as
# anything on the GUI thread waits on the share. For the Quit the share answers each waiting
# operation after a bound of its own (as a soft mount gives up), so a program that waited for
# the share at its end would still end, late. The test asserts only generous bounds and prints
# what it measured: each key's latency, the longest, and the Quit's time (to the process's end:
# the kernel keeps an ended process whose thread waits on a request the share took until the
# share answers it).
# It skips, saying so, only where FUSE cannot be mounted (no usable /dev/fuse).
# usage: share_hangs.sh <program> <hanging_fs> <drag_source> <a design> <artifacts>
set -euo pipefail

# shellcheck source=e2e/steps.sh
source "$(dirname "$0")/steps.sh"
under_x "$5" 1280x900x24 xvfb-run dbus-run-session xdotool openbox xprop fusermount3 mountpoint -- "$0" "$@"

program=$1 hanging_fs=$2 drag_source=$3 star=$4 artifacts=$5
# As in the other end-to-end runs: leaks are the unit tests' to find.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
scratch=$(mktemp -d)
# The local folder lies apart from the share's mount point, so that the folder chooser, which
# looks at the folders around the one typed, never looks at the share.
local_designs=$(mktemp -d)
mnt=$scratch/share control=$scratch/hang
app_pid="" fs_pid="" wm="" source_pid="" old_source_pid=""
# How long the share keeps an operation waiting before it answers, and the generous bounds.
share_gives_up=5
key_guard=30
quit_guard=60

unmount() {
  rm -f "$control"
  if mountpoint -q "$mnt" 2>/dev/null; then fusermount3 -u "$mnt" 2>/dev/null || fusermount3 -uz "$mnt" || true; fi
  if [[ -n $fs_pid ]]; then
    wait "$fs_pid" 2>/dev/null || true
    fs_pid=""
  fi
}
stop_programs() {
  rm -f "$control"
  signal_each KILL "$app_pid"
  signal_each TERM "$source_pid" "$old_source_pid"
  unmount
  signal_each TERM "$wm"
  rm -rf "$local_designs"
}
trap 'end_of_run $? "$artifacts"' EXIT

private_desktop
unset QT_QPA_PLATFORM

mkdir -p "$scratch/shown/designs/sub" "$mnt"
for i in $(seq -w 1 24); do cp "$star" "$scratch/shown/designs/flower $i.dst"; done
for i in 1 2 3; do cp "$star" "$scratch/shown/designs/sub/leaf $i.dst"; done
# What is dragged from the share: a design and folders the program has not looked at, over
# a window showing a folder whose every tile is in view, so that no scan or drawing of the folder
# is still waiting on the share, ahead of the drop's look at its items, when the share hangs.
mkdir -p "$scratch/shown/more/leaves" "$scratch/shown/more/Designs.old" "$scratch/shown/few"
for i in 1 2; do cp "$star" "$scratch/shown/few/star $i.dst"; done
cp "$star" "$scratch/shown/more/rose.dst"
cp "$star" "$scratch/shown/more/leaves/leaf.dst"
for i in 1 2 3; do cp "$star" "$local_designs/local $i.dst"; done

# FUSE needs its device, open for reading and writing; without it there is no share to make.
if [[ ! -c /dev/fuse || ! -r /dev/fuse || ! -w /dev/fuse ]] || ! : <>/dev/fuse 2>/dev/null; then
  echo "SKIP: /dev/fuse is missing or cannot be opened here: FUSE cannot mount"
  exit 77
fi
[[ -x $hanging_fs ]] || fail "no share program at $hanging_fs"

# The share, in the foreground of a process of its own.
"$hanging_fs" "$scratch/shown" "$control" "$mnt" -f -o "max_idle_threads=64" 2>"$scratch/share.log" &
fs_pid=$!
mounted() {
  if ! kill -0 "$fs_pid" 2>/dev/null; then
    fs_pid=""
    # A kernel or sandbox that refuses the mount leaves /dev/fuse unusable too.
    if grep -qiE 'device not found|not permitted|permission denied' "$scratch/share.log"; then
      echo "SKIP: /dev/fuse cannot be used here: $(tail -n 3 "$scratch/share.log")"
      exit 77
    fi
    fail "the share did not mount: $(tail -n 3 "$scratch/share.log")"
  fi
  mountpoint -q "$mnt"
}
wait_for 30 mounted || fail "the share did not mount: $(tail -n 3 "$scratch/share.log")"
[[ -f "$mnt/designs/flower 01.dst" ]] || fail "the share does not show its folder"

openbox >"$scratch/openbox.log" 2>&1 &
wm=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 30 wm_running || fail "the window manager did not start"

now_ms() { date +%s%3N; }
# Whether the program has ended: one whose last thread waits in the kernel on a request the share
# already took is ended (a zombie) although the kernel cannot let it go until the share answers.
program_ended() {
  local state
  state=$(ps -o stat= -p "$app_pid" 2>/dev/null) || return 0
  [[ $state == Z* ]]
}
# Waits, looking every 10 ms, for at most $1 seconds for the program to end.
ended_by() {
  local deadline=$(($(now_ms) + $1 * 1000))
  until program_ended; do
    (($(now_ms) < deadline)) || return 1
    sleep 0.01
  done
}
max_latency=0

# While the share still answers: the program's window up, the designs drawn, the window
# focused, the first tile selected and its application found. Sets the caller's window.
# usage: shown_and_selected <what> <log>
shown_and_selected() {
  local what=$1 log=$2
  find_window() {
    alive
    window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1)
    [[ -n $window ]]
  }
  wait_for 120 find_window || fail "$what: no Brodelle window came up"
  drawn() {
    alive
    grep -qE '^brodelle.grid: paint .* tiles [1-9][0-9]* waiting 0 ' "$log"
  }
  wait_for 120 drawn || fail "$what: the designs were never drawn"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  press_keys "$what (share answering)" "$log" Right 1
  found() { alive; grep -q '^brodelle.app: launch caption: ' "$log"; }
  wait_for 60 found || fail "$what: the selected design's application was never looked up"
}

# Ctrl+Q while the share still hangs: the program ends within the guard, with status 0 and no
# undefined behaviour in its log, and the share is let go.
# usage: quit_while_hanging <what> <log>
quit_while_hanging() {
  local what=$1 log=$2 sent took status=0
  sent=$(now_ms)
  xdotool key ctrl+q
  ended_by "$quit_guard" || fail "$what: Quit did not end the program within ${quit_guard} s"
  took=$(($(now_ms) - sent))
  wait "$app_pid" || status=$?
  app_pid=""
  ((status == 0)) || fail "$what: the program quit with status $status: $(tail -n 20 "$log")"
  ! grep -q 'runtime error:' "$log" || fail "$what: undefined behaviour: $(grep -m 3 'runtime error:' "$log")"
  echo "$what: Quit ended the program in $took ms with status 0"
  rm -f "$control"
}

# Once the share hangs: the command (what the window did) reaches it and waits there, the window
# goes on taking keys, and Quit ends the program. With --focus, the browser window is focused
# again first (an Inspector had the keys). Reads the caller's share_lines and window.
# usage: hangs_then_quits <what> <the command's name> <log> [--focus]
hangs_then_quits() {
  local what=$1 name=$2 log=$3
  reached() { alive; tail -n +"$((share_lines + 1))" "$scratch/share.log" | grep -q '^waiting: '; }
  wait_for 60 reached || fail "$what: the $name never reached the share"
  echo "$what: the $name waits on the share: $(tail -n +"$((share_lines + 1))" "$scratch/share.log" | grep -m 1 '^waiting: ')"
  press_keys "$what" "$log" Right 10
  [[ -f $control ]] || fail "$what: the share stopped hanging"

  echo "all $share_gives_up" >"$control"
  if [[ ${4:-} == --focus ]]; then
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  fi
  quit_while_hanging "$what" "$log"
}

# One run: the share hangs in the way named ("read", "list" or "all") before the program opens
# the folder on it; keys while it hangs, then Quit.
run() {
  local mode=$1
  local share_lines
  share_lines=$(wc -l <"$scratch/share.log")
  echo "$mode" >"$control"

  QT_LOGGING_RULES="brodelle.keys.debug=true" QT_MESSAGE_PATTERN='%{category}: %{message}' \
    "$program" "$mnt/designs" >"$scratch/app-$mode.log" 2>&1 &
  app_pid=$!
  local log=$scratch/app-$mode.log

  local window=""
  find_window() {
    kill -0 "$app_pid" 2>/dev/null || fail "$mode: the program ended: $(tail -n 20 "$log")"
    window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1)
    [[ -n $window ]]
  }
  wait_for 120 find_window || fail "$mode: no Brodelle window came up"
  waiting_on_share() { tail -n +"$((share_lines + 1))" "$scratch/share.log" | grep -q '^waiting: '; }
  wait_for 60 waiting_on_share || fail "$mode: the program never reached the share"
  echo "$mode: the program waits on the share: $(tail -n +"$((share_lines + 1))" "$scratch/share.log" | grep -m 1 '^waiting: ')"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

  # Each press, one after the other, told by the program's key log with the time it took it up.
  local latencies=() told
  for press in $(seq 1 10); do
    told=$(grep -c '^brodelle.keys: key ' "$log" || true)
    local sent
    sent=$(now_ms)
    xdotool key Right
    key_told() {
      alive
      (($(grep -c '^brodelle.keys: key ' "$log" || true) > told))
    }
    wait_for "$key_guard" key_told || fail "$mode: key press $press was not taken up within ${key_guard} s"
    local at
    at=$(grep '^brodelle.keys: key ' "$log" | sed -n "$((told + 1))p" | awk '{ print $NF }')
    latencies+=($((at - sent)))
  done
  local longest=0
  for l in "${latencies[@]}"; do ((l > longest)) && longest=$l; done
  ((longest > max_latency)) && max_latency=$longest
  echo "$mode: key latencies (ms) ${latencies[*]}; longest $longest ms"
  # The share still hangs: the program is still waiting on it.
  [[ -f $control ]] || fail "$mode: the share stopped hanging"

  echo "$mode $share_gives_up" >"$control"
  quit_while_hanging "$mode" "$log"
}

# Each press told by the program's key log, one after the other, with the time it took it up;
# while the share hangs (no "(share answering)" in what), the longest goes into max_latency.
# usage: press_keys <what> <log> <key> <count>
press_keys() {
  local what=$1 log=$2 key=$3 count=$4
  local latencies=() told sent at
  for press in $(seq 1 "$count"); do
    told=$(grep -c '^brodelle.keys: key ' "$log" || true)
    sent=$(now_ms)
    xdotool key "$key"
    key_told() {
      alive
      (($(grep -c '^brodelle.keys: key ' "$log" || true) > told))
    }
    wait_for "$key_guard" key_told || fail "$what: key press $press was not taken up within ${key_guard} s"
    at=$(grep '^brodelle.keys: key ' "$log" | sed -n "$((told + 1))p" | awk '{ print $NF }')
    latencies+=($((at - sent)))
  done
  local longest=0
  for l in "${latencies[@]}"; do ((l > longest)) && longest=$l; done
  if [[ $what != *"(share answering)"* ]] && ((longest > max_latency)); then max_latency=$longest; fi
  echo "$what: key latencies (ms) ${latencies[*]}; longest $longest ms"
}

# One run for a command on a design that is shown: the share answers while the program shows
# the folder and a tile is selected, then every operation waits, and the command's key is
# pressed. The command must reach the share (its file is asked for, off the GUI thread) while
# the window goes on taking keys; then Quit ends the program. "caption" is the selection moving
# on, which looks up the application that opens the newly selected design.
run_command() {
  local what=$1 key=$2
  rm -f "$control"
  QT_LOGGING_RULES="brodelle.keys.debug=true;brodelle.grid.debug=true;brodelle.app.debug=true" \
    QT_MESSAGE_PATTERN='%{category}: %{message}' \
    "$program" "$mnt/designs" >"$scratch/app-$what.log" 2>&1 &
  app_pid=$!
  local log=$scratch/app-$what.log
  local window=""
  shown_and_selected "$what" "$log"

  local share_lines
  share_lines=$(wc -l <"$scratch/share.log")
  echo all >"$control"
  xdotool key "$key"
  hangs_then_quits "$what" command "$log"
}

# The Inspector's zoom: an Inspector opened on the selected design while the share answered,
# its picture shown; then every operation waits and a zoom is chosen from the picture's
# contextual menu. The zoom asks for the file (off the GUI thread) and the windows go on taking
# keys.
run_zoom() {
  rm -f "$control"
  QT_LOGGING_RULES="brodelle.keys.debug=true;brodelle.grid.debug=true;brodelle.app.debug=true" \
    QT_MESSAGE_PATTERN='%{category}: %{message}' \
    "$program" "$mnt/designs" >"$scratch/app-zoom.log" 2>&1 &
  app_pid=$!
  local log=$scratch/app-zoom.log window="" inspector=""
  shown_and_selected zoom "$log"
  xdotool key ctrl+i
  shown() { alive; grep -q '^brodelle.app: inspector picture: ' "$log"; }
  wait_for 120 shown || fail "zoom: the Inspector never showed its picture"
  windows_now() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort; }
  find_inspector() {
    alive
    inspector=$(windows_now | grep -vx "$window" | head -n 1)
    [[ -n $inspector ]]
  }
  wait_for 30 find_inspector || fail "zoom: no Inspector window came up"
  xdotool windowactivate --sync "$inspector" 2>/dev/null || xdotool windowfocus --sync "$inspector"

  local share_lines before
  share_lines=$(wc -l <"$scratch/share.log")
  echo all >"$control"
  before=$(windows_now)
  xdotool mousemove --window "$inspector" 100 100 click 3
  menu_open() { alive; [[ $(windows_now) != "$before" ]]; }
  wait_for 30 menu_open || fail "zoom: the picture's contextual menu never opened"
  xdotool key Down Return
  hangs_then_quits zoom zoom "$log" --focus
}

# A drag from another program (drag_source, as a file manager drags) of a design and a folder on
# the share, over the window and dropped there, while every operation waits. The window must
# answer the drag at once, by the names alone: its drop log tells each position of the drag it
# took. The drop's items are then looked at off the GUI thread, where they wait on the share,
# and the window goes on taking keys. Then a folder whose name ends like a file's is dragged
# over the window from a source of its own: the look at it waits (behind the dropped items'
# look-ups on the share, after which the kernel holds it), each position is refused meanwhile,
# and that drag ends without a drop; the look is still out at the Quit.
run_drop() {
  rm -f "$control"
  "$drag_source" "Drag Source" 1050 100 "$mnt/more/rose.dst" "$mnt/more/leaves" \
    >"$scratch/source.log" 2>&1 &
  source_pid=$!
  "$drag_source" "Old Source" 1050 400 "$mnt/more/Designs.old" >"$scratch/old-source.log" 2>&1 &
  old_source_pid=$!
  wait_for 60 grep -qx ready "$scratch/source.log" || fail "drop: the drag source did not come up"
  wait_for 60 grep -qx ready "$scratch/old-source.log" || fail "drop: the second source did not come up"
  # The middle of the source window titled $1, once it is put at $2,$3.
  source_at() {
    local source_window
    source_window=$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    xdotool windowmove --sync "$source_window" "$2" "$3"
    eval "$(xdotool getwindowgeometry --shell "$source_window")"
    echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
  }
  local from_x from_y old_x old_y
  read -r from_x from_y < <(source_at "Drag Source" 1050 100)
  read -r old_x old_y < <(source_at "Old Source" 1050 400)
  QT_LOGGING_RULES="brodelle.keys.debug=true;brodelle.grid.debug=true;brodelle.app.debug=true;brodelle.drops.debug=true" \
    QT_MESSAGE_PATTERN='%{category}: %{message}' \
    "$program" "$mnt/few" >"$scratch/app-drop.log" 2>&1 &
  app_pid=$!
  local log=$scratch/app-drop.log window=""
  shown_and_selected drop "$log"
  xdotool windowmove --sync "$window" 0 0
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local over_x=$((X + WIDTH / 2)) over_y=$((Y + HEIGHT / 2)) wiggle=0

  local share_lines
  share_lines=$(wc -l <"$scratch/share.log")
  echo all >"$control"
  positions() { grep -c "^brodelle.drops: drag at .*: $1" "$log" || true; }
  # The hand keeps moving a pixel or two while it waits, as a person's does: a drag tells the
  # window where it is at the pointer's motions.
  nudge() {
    alive
    wiggle=$((2 - wiggle))
    xdotool mousemove --sync $((over_x + wiggle)) "$over_y"
  }
  moving_taken() {
    nudge
    (($(positions taken) > 1))
  }
  xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
  xdotool mousemove --sync $((from_x - 10)) "$from_y" mousemove --sync "$over_x" "$over_y"
  wait_for 30 moving_taken || fail "drop: the window did not answer the drag from the share:" \
    "$(tail -n +"$((share_lines + 1))" "$scratch/share.log" | grep -m 3 '^waiting: ')"
  xdotool mouseup 1
  wait_for 30 grep -qx ended "$scratch/source.log" || fail "drop: the drag never ended"
  dropped_items_wait() {
    alive
    tail -n +"$((share_lines + 1))" "$scratch/share.log" | grep -q '^waiting: [a-z]* /more'
  }
  wait_for 60 dropped_items_wait || fail "drop: the dropped items were never looked at"

  local taken_before
  taken_before=$(positions taken)
  moving_refused() {
    nudge
    (($(positions refused) > 1))
  }
  xdotool mousemove --sync "$old_x" "$old_y" mousedown 1
  xdotool mousemove --sync $((old_x - 10)) "$old_y" mousemove --sync "$over_x" "$over_y"
  wait_for 30 moving_refused || fail "drop: the window did not answer the drag of Designs.old"
  xdotool mouseup 1
  wait_for 30 grep -qx ended "$scratch/old-source.log" || fail "drop: the last drag never ended"
  if (($(positions taken) != taken_before)) || grep -q '^brodelle.drops: drag looked at' "$log"; then
    fail "drop: the drag of Designs.old was answered while its look waited"
  fi
  signal_each TERM "$source_pid" "$old_source_pid"
  wait "$source_pid" "$old_source_pid" 2>/dev/null || true
  source_pid="" old_source_pid=""
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  hangs_then_quits drop drop "$log"
}

# While the share hangs for good: a local folder of three designs chosen with Find Files is listed
# and drawn, and Ctrl+I on one of its designs opens its Inspector. The share's folder is listed
# whole (27 designs) and drawn while it answers; then every operation waits, and the selection
# moves on, its application's look-up waiting on the share.
run_local() {
  rm -f "$control"
  QT_LOGGING_RULES="brodelle.keys.debug=true;brodelle.grid.debug=true;brodelle.app.debug=true" \
    QT_MESSAGE_PATTERN='%{category}: %{message}' \
    "$program" "$mnt/designs" >"$scratch/app-local.log" 2>&1 &
  app_pid=$!
  local log=$scratch/app-local.log window="" sent took
  shown_and_selected local "$log"
  titled() { alive; [[ $(xdotool getwindowname "$window" 2>/dev/null) == *"($1 items)"* ]]; }
  wait_for 120 titled 27 || fail "local: the share's folder was never listed whole"

  local share_lines
  share_lines=$(wc -l <"$scratch/share.log")
  echo all >"$control"
  press_keys local "$log" Right 1
  reached() { alive; tail -n +"$((share_lines + 1))" "$scratch/share.log" | grep -q '^waiting: '; }
  wait_for 60 reached || fail "local: the selection's look-up never reached the share"

  local chooser=""
  xdotool key ctrl+f
  find_chooser() {
    alive
    chooser=$(xdotool search --onlyvisible --name '^Please select a folder' 2>/dev/null | head -n 1)
    [[ -n $chooser ]]
  }
  wait_for 60 find_chooser || fail "local: Find Files showed no folder chooser"
  xdotool windowactivate --sync "$chooser" 2>/dev/null || xdotool windowfocus --sync "$chooser"
  xdotool type --delay 20 "$local_designs"
  sent=$(now_ms)
  xdotool key Return
  wait_for 60 titled 30 || fail "local: the local folder was not listed while the share hung"
  echo "local: Find Files listed the local folder $(($(now_ms) - sent)) ms after it was chosen"
  [[ -f $control ]] || fail "local: the share stopped hanging"

  # The last tile, a local design, selected and in view; the local designs are drawn (the grid's
  # log tells each tile drawn) while the share's tiles that were not drawn yet still wait.
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --delay 20 --repeat 30 Right
  local_drawn() {
    alive
    local i
    for i in 1 2 3; do
      grep -qF "brodelle.grid: drew $local_designs/local $i.dst" "$log" || return 1
    done
  }
  wait_for 60 local_drawn || fail "local: the local designs were not drawn while the share hung"
  echo "local: the local designs were drawn $(($(now_ms) - sent)) ms after the folder was chosen"
  local inspected
  inspected=$(grep -c '^brodelle.app: inspector picture: ' "$log" || true)
  sent=$(now_ms)
  xdotool key ctrl+i
  opened() { alive; (($(grep -c '^brodelle.app: inspector picture: ' "$log" || true) > inspected)); }
  wait_for 60 opened || fail "local: Ctrl+I on a local design opened no Inspector while the share hung"
  took=$(($(now_ms) - sent))
  echo "local: Ctrl+I showed the local design's Inspector picture $took ms after the key"
  [[ -f $control ]] || fail "local: the share stopped hanging"

  echo "all $share_gives_up" >"$control"
  quit_while_hanging local "$log"
}

for mode in read list all; do run "$mode"; done
run_local
run_command caption Right
run_command launch ctrl+l
run_command save-preview ctrl+s
run_command inspect ctrl+i
run_zoom
run_drop
echo "longest key latency while the share hung: $max_latency ms"
