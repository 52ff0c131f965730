#!/usr/bin/env bash
# The whole story under a virtual X server: installs the build into a prefix of its own, starts
# the installed program on a folder of designs with a private session bus and desktop folders,
# and drives it with the mouse and keyboard as a user would. Every step leaves a screenshot in
# the artifacts folder; every wait polls for an effect the user could see, within a bound.
# usage: story.sh <build dir> <fake file manager> <design tree writer> <a design> <artifacts>
set -euo pipefail

# Steps of the story the window does not offer yet, each with why; they are reported, not run.
declare -A not_yet=()

# shellcheck source=e2e/steps.sh
source "$(dirname "$0")/steps.sh"
under_x "$5" 1280x900x24 xvfb-run dbus-run-session xdotool import convert -- "$0" "$@"

build=$1 file_manager=$2 tree_writer=$3 star=$4 shots=$5
# In a sanitized build the installed program still stops at any memory or undefined-behaviour
# finding, but it leaves through X, D-Bus and GL client libraries that keep memory to the end:
# leaks are the unit tests' to find.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
scratch=$(mktemp -d)
app_pid="" fm_pid=""
stop_programs() { signal_each TERM "$app_pid" "$fm_pid"; }
trap 'end_of_run $? "$shots"' EXIT


step_number=0
shot() {
  step_number=$((step_number + 1))
  import -window root "$shots/$(printf '%02d' "$step_number")-$1.png"
}

skip() {
  echo "SKIPPED $1: ${not_yet[$1]}"
}

# 1. Install into a prefix of its own; the installed layout is the desktop's view of Brodelle.
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  fail "the install failed: $(tail -n 20 "$scratch/install.log")"
[[ -L $prefix/bin/brodelle ]] || fail "bin/brodelle is not a link"
[[ $(readlink -f "$prefix/bin/brodelle") == "$(readlink -f "$prefix/lib/brodelle/bin/brodelle")" ]] ||
  fail "bin/brodelle does not lead to the bundle's program"
for f in lib/brodelle/Plugins/libhoopkit.so lib/brodelle/Resources/AlertIcon.DST \
  lib/brodelle/Resources/TL_Trash.scpt lib/brodelle/Resources/TL_Reveal.scpt \
  share/applications/org.brodelle.Brodelle.desktop share/mime/packages/brodelle-design.xml \
  share/thumbnailers/brodelle.thumbnailer share/icons/hicolor/scalable/apps/org.brodelle.Brodelle.svg; do
  [[ -e $prefix/$f ]] || fail "not installed: $f"
done
grep -qx "Exec=$prefix/bin/brodelle %F" "$prefix/share/applications/org.brodelle.Brodelle.desktop" ||
  fail "the desktop entry does not start the installed program"

# 2. A private desktop: home, caches, data with its trash, and the installed types first.
export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run
export XDG_DATA_DIRS=$prefix/share:/usr/local/share:/usr/share
mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# The editor the user chose for designs: a recorder of the files it is asked to open.
export BRODELLE_E2E_LAUNCHED=$scratch/launched.txt
recorder=$scratch/record-launch
# shellcheck disable=SC2016 # the recorder expands its own arguments
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"$BRODELLE_E2E_LAUNCHED"\n' >"$recorder"
chmod +x "$recorder"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%f\nMimeType=application/x-embroidery-dst;\n' \
  "$recorder" >"$XDG_DATA_HOME/applications/recorder.desktop"
printf '[Default Applications]\napplication/x-embroidery-dst=recorder.desktop\n' \
  >"$XDG_CONFIG_HOME/mimeapps.list"

# The file manager that answers Reveal.
revealed=$scratch/revealed.txt
"$file_manager" "$revealed" >"$scratch/fm.out" &
fm_pid=$!
wait_for 30 grep -q ready "$scratch/fm.out" || fail "the fake file manager did not take its name"

# Designs: one from the corpus and seven of our own, all distinct.
designs=$scratch/designs
mkdir -p "$designs"
cp "$star" "$designs/Star.dst"
"$tree_writer" "$designs" 1 7 2000 6000
count_designs() { find "$designs" -maxdepth 1 -type f | wc -l; }
[[ $(count_designs) -eq 8 ]] || fail "the design folder is not as written"

# 3. Start the installed program on the folder, as the desktop entry would.
"$prefix/bin/brodelle" "$designs" >"$scratch/app.log" 2>&1 &
app_pid=$!
window=""
find_window() {
  alive
  window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1)
  [[ -n $window ]]
}
wait_for 120 find_window || fail "no Brodelle window came up"
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X win_y=$Y win_h=$HEIGHT
# The content area is the window's lower 600 pixels; the grid fills it but for the status line.
grid_x=$win_x grid_y=$((win_y + win_h - 600))
echo "window $window at ${win_x},${win_y}, grid from ${grid_x},${grid_y}"
shot window

# Tiles are drawn when the grid shows the designs' many thread shades, and they no longer change.
grid_shot=$scratch/grid.png
grid_colours() {
  import -window root -crop "880x580+${grid_x}+${grid_y}" +repage "$grid_shot"
  convert "$grid_shot" -format %k info:
}
last_colours=0
tiles_drawn() {
  local now
  now=$(grid_colours)
  if ((now > 150 && now == last_colours)); then return 0; fi
  last_colours=$now
  return 1
}
wait_for 120 tiles_drawn || fail "the tiles were not drawn ($last_colours shades in the grid)"
shot tiles

# The middle of the tile at a row and column: 176-pixel tiles, five to a row, 176 apart.
tile() {
  local row=$1 column=$2
  echo "$((grid_x + 88 + column * 176)) $((grid_y + 107 + row * 176))"
}
click_tile() {
  local modifier=$1 row=$2 column=$3
  # shellcheck disable=SC2046
  xdotool mousemove --sync $(tile "$row" "$column")
  if [[ -n $modifier ]]; then
    xdotool keydown "$modifier" click 1 keyup "$modifier"
  else
    xdotool click 1
  fi
}

# One design alone: a click on the grid's empty space clears the selection, then the tile.
select_one() {
  xdotool mousemove --sync $((grid_x + 700)) $((grid_y + 500)) click 1
  click_tile "" "$1" "$2"
}

# 4. Select by click and Shift-click: the picture of the grid changes with the highlight.
before=$(grid_colours)
cp "$grid_shot" "$scratch/before.png"
click_tile "" 0 0
click_tile shift 0 2
grid_changed() {
  grid_colours >/dev/null
  ! compare -metric AE "$scratch/before.png" "$grid_shot" null: 2>/dev/null
}
wait_for 30 grid_changed || fail "selecting tiles changed nothing in the grid ($before shades)"
shot selected

windows_shown() { xdotool search --onlyvisible --class brodelle 2>/dev/null | wc -l; }
# The toolbar's buttons, by the middle of each as drawn: a click there is the user's command.
declare -A button_x=([inspect]=122 [reveal]=182 [launch]=241 [save]=320 [trash]=410)
press() { xdotool mousemove --sync $((win_x + button_x[$1])) $((win_y + 45)) click 1; }
list_windows() { xdotool search --onlyvisible --class brodelle 2>/dev/null | sort; }
# The window shown since the list in $1 was taken.
new_window() { comm -13 "$1" <(list_windows) | tail -n 1; }

# 5. The Inspector of one design, zoomed from its picture's contextual menu, then panned with
# the wheel: the wheel moves over a picture larger than its view, it does not zoom.
if [[ -v not_yet[inspect] ]]; then
  skip inspect
else
  select_one 0 0
  list_windows >"$scratch/windows"
  shown=$(windows_shown)
  press inspect
  inspector_open() { alive && (($(windows_shown) > shown)); }
  wait_for 60 inspector_open || fail "no Inspector came up"
  inspector=$(new_window "$scratch/windows")
  shot inspector
  if [[ -v not_yet[zoom] ]]; then
    skip zoom
  else
  inspector_shot() { import -window "$inspector" "$scratch/inspector-$1.png"; }
  # The Inspector's picture differs from its shot named $1.
  inspector_changed() {
    inspector_shot now
    ! compare -metric AE "$scratch/inspector-$1.png" "$scratch/inspector-now.png" null: 2>/dev/null
  }
  inspector_shot before
  eval "$(xdotool getwindowgeometry --shell "$inspector")"
  # The menu's rows: 25 %, 50 %, 100 %, 200 %; the fourth is chosen from the keyboard.
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  menu_up() { (($(windows_shown) > shown + 1)); }
  wait_for 30 menu_up || fail "the Inspector's picture offered no zoom menu"
  xdotool key Down Down Down Down Return
  wait_for 30 inspector_changed before || fail "choosing 200% did not zoom the Inspector's picture"
  shot inspector-zoomed
  inspector_shot zoomed
  xdotool click 5 click 5
  wait_for 30 inspector_changed zoomed || fail "the wheel did not move the zoomed picture"
  shot inspector-panned
  fi
  # With no window manager the Inspector stays over the toolbar; the user would move it aside.
  xdotool windowmove --sync "$inspector" 900 0
fi

# 6. Save preview icons of three designs; the desktop's thumbnail cache gets them.
if [[ -v not_yet[save_icons] ]]; then
  skip save_icons
else
  click_tile "" 0 0
  click_tile shift 0 2
  press save
  thumbnails() { find "$XDG_CACHE_HOME/thumbnails" -name '*.png' 2>/dev/null | wc -l; }
  three_thumbnails() { (($(thumbnails) >= 3)); }
  wait_for 120 three_thumbnails || fail "no thumbnails for the saved preview icons"
  shot icons-saved
fi

# 7. A click inside the three selected keeps them selected: Inspect stays dimmed, and pressing
# it anyway leaves the window as it was, with no Inspector more.
click_tile "" 0 0
click_tile shift 0 2
list_windows >"$scratch/windows"
grid_colours >/dev/null
cp "$grid_shot" "$scratch/three.png"
click_tile "" 0 1
press inspect
# A click on the empty space clears the selection; once it shows, both clicks before it are over.
xdotool mousemove --sync $((grid_x + 700)) $((grid_y + 500)) click 1
cleared() {
  alive
  grid_colours >/dev/null
  ! compare -metric AE "$scratch/three.png" "$grid_shot" null: 2>/dev/null
}
wait_for 30 cleared || fail "the grid stopped answering after Inspect was pressed on three designs"
find_window || fail "the window vanished after Inspect was pressed on three designs"
[[ -z $(new_window "$scratch/windows") ]] || fail "Inspect opened a window for three designs"
shot inspect-three

# 8. Reveal one design: the file manager is asked to show it.
if [[ -v not_yet[reveal] ]]; then
  skip reveal
else
  select_one 0 1
  press reveal
  wait_for 60 test -s "$revealed" || fail "the file manager was not asked to show the design"
  grep -qF "file://$designs/" "$revealed" || fail "revealed something else: $(cat "$revealed")"
  shot revealed
fi

# 9. Launch one design in the editor the user chose for designs.
if [[ -v not_yet[launch] ]]; then
  skip launch
else
  select_one 0 1
  press launch
  wait_for 60 test -s "$BRODELLE_E2E_LAUNCHED" || fail "the design's editor was not started"
  [[ $(head -n 1 "$BRODELLE_E2E_LAUNCHED") == "$designs/"* ]] ||
    fail "the editor got: $(cat "$BRODELLE_E2E_LAUNCHED")"
  shot launched
fi

# 10. Move two designs to the trash, confirming; they land in the trash with their records.
if [[ -v not_yet[trash] ]]; then
  skip trash
  [[ $(count_designs) -eq 8 ]] || fail "a design went missing"
else
  select_one 0 3
  click_tile shift 0 4
  list_windows >"$scratch/windows"
  shown=$(windows_shown)
  press trash
  asked() { alive && (($(windows_shown) > shown)); }
  wait_for 60 asked || fail "no confirmation was asked"
  shot trash-confirm
  # The confirmation's default button is the one that moves them.
  xdotool windowfocus --sync "$(new_window "$scratch/windows")" key Return
  trash=$XDG_DATA_HOME/Trash
  two_trashed() { (($(find "$trash/files" -type f 2>/dev/null | wc -l) == 2)); }
  wait_for 60 two_trashed || fail "two designs did not reach the trash"
  [[ $(find "$trash/info" -name '*.trashinfo' | wc -l) -eq 2 ]] || fail "the trash has no records"
  grep -qF "Path=$designs/" "$trash/info/"*.trashinfo || fail "the records name other places"
  [[ $(count_designs) -eq 6 ]] || fail "other designs were touched"
  shot trashed
fi

# 11. The tile size, with the slider: the knob dragged to the right makes the tiles larger.
grid_colours >/dev/null
cp "$grid_shot" "$scratch/tiles-before.png"
# A press anywhere on the track takes the knob; each step of the drag centres it under the pointer.
track_x=$((win_x + 689 + 23)) track_y=$((win_y + win_h - 600 + 584 + 7))
xdotool mousemove --sync $((track_x + 30)) "$track_y" mousedown 1
xdotool mousemove --sync $((track_x + 55)) "$track_y" mousemove --sync $((track_x + 80)) "$track_y"
xdotool mouseup 1
resized() {
  alive
  grid_colours >/dev/null
  ! compare -metric AE "$scratch/tiles-before.png" "$grid_shot" null: 2>/dev/null
}
wait_for 30 resized || fail "dragging the slider did not change the tiles"
# Released, the knob has the grid draw its designs again at the new size.
wait_for 60 tiles_drawn || fail "the larger tiles were not drawn"
shot tiles-larger

# 12. Open with Brodelle while it runs: the second start hands its file to the running window and
# ends, and no second browser window comes up.
mkdir -p "$scratch/more"
cp "$star" "$scratch/more/Another Star.dst"
browsers() { xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | wc -l; }
browsers_before=$(browsers)
(cd "$scratch/more" && "$prefix/bin/brodelle" "Another Star.dst" >"$scratch/second.log" 2>&1) ||
  fail "the second start ended with status $?: $(tail -n 20 "$scratch/second.log")"
alive
[[ $(browsers) -eq $browsers_before ]] || fail "the second start opened a window of its own"
shot handed-over

# 13. Quit from the File menu, with the mouse.
shown=$(windows_shown)
xdotool mousemove --sync $((win_x + 18)) $((win_y + 10)) click 1
menu_open() { (($(windows_shown) > shown)); }
wait_for 30 menu_open || fail "the File menu did not open"
shot file-menu
# Quit is the menu's second item, as drawn.
xdotool mousemove --sync $((win_x + 72)) $((win_y + 51)) click 1
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 60 ended || fail "the program did not quit from the File menu"
wait "$app_pid" || fail "the program quit with status $?"
app_pid=""

# 14. Quit in the middle of a scan: a large tree, Ctrl+Q while the status line says it is
# finding files; the program ends at once and cleanly.
big=$scratch/big
"$tree_writer" "$big" 60 100 200 400
"$prefix/bin/brodelle" "$big" >"$scratch/app.log" 2>&1 &
app_pid=$!
wait_for 120 find_window || fail "no Brodelle window came up on the large tree"
eval "$(xdotool getwindowgeometry --shell "$window")"
status_area="600x16+$X+$((Y + HEIGHT - 17))"
scanning() {
  alive
  import -window root -crop "$status_area" +repage "$scratch/status.png"
  (($(convert "$scratch/status.png" -format %k info:) > 2))
}
wait_for 60 scanning || fail "the scan of the large tree did not show in the status line"
sleep 2
shot quit-mid-scan
# The program may be gone before the key's release reaches its window: xdotool then reports
# BadWindow, and how the program ended is what counts.
xdotool key --window "$window" ctrl+q 2>/dev/null || true
wait_for 60 ended || fail "the program did not quit during the scan"
wait "$app_pid" || fail "quitting during the scan ended with status $?: $(tail -n 20 "$scratch/app.log")"
app_pid=""
echo "PASSED, but for the steps reported as skipped"
