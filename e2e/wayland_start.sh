#!/usr/bin/env bash
# The program on Wayland: starts the built program on a folder of designs under a headless
# compositor, with a private session bus and desktop folders; passes once its grid has drawn
# every design and the program, asked to end as a desktop session asks at logout (SIGTERM),
# has quit with status 0. The grid tells what its paints show through its paint log.
# usage: wayland_start.sh <program> <design tree writer> <a design> <artifacts>
set -euo pipefail

if [[ ${BRODELLE_E2E_INSIDE:-} != 1 ]]; then
  for tool in weston dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  rm -rf "$4"
  mkdir -p "$4"
  export BRODELLE_E2E_INSIDE=1
  exec dbus-run-session -- bash "$0" "$@"
fi

program=$1 tree_writer=$2 design=$3 artifacts=$4
# The sanitized program stops at any memory or undefined-behaviour finding, and its exit is
# checked for leaks as the tests' are (what the client libraries keep is in .ci/lsan.supp).
scratch=$(mktemp -d)
app_pid="" weston_pid=""
# fail, wait_for, alive, start_weston, end_of_run
source "$(dirname "$0")/steps.sh"
stop_programs() {
  signal_each KILL "$app_pid"
  signal_each TERM "$weston_pid"
}
trap 'end_of_run $? "$artifacts"' EXIT

# A private desktop, its runtime folder holding the compositor's socket.
private_desktop
unset DISPLAY

# The compositor draws its screen in memory, as a real one composes the windows it is handed.
socket=brodelle-e2e
start_weston headless 1280 900 "$socket"

designs=$scratch/designs
mkdir -p "$designs"
cp "$design" "$designs/"
"$tree_writer" "$designs" 1 7 2000 6000
count=$(find "$designs" -maxdepth 1 -type f | wc -l)

# Every design in view, drawn.
export WAYLAND_DISPLAY=$socket
start_on_wayland "$designs"
wait_for 180 grid_drew "$count" || fail "the grid did not draw the $count designs: $(grep 'brodelle.grid: paint' "$scratch/app.log" | tail -n 3)"
echo "the grid drew the $count designs"

kill -TERM "$app_pid"
ends_cleanly 60 "when the session asked it to"
