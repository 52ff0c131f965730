#!/usr/bin/env bash
# The display server goes away under the running program: its X server is ended while the grid
# still draws a folder of designs, so cooperative threads are parked mid-work. Qt's platform then
# ends the process (status 1, as it does for a lost display); each run must end so, with no
# undefined behaviour and, in a sanitized build, no leak report. Nothing is torn down inside
# exit(): what a parked thread's locals hold stays reachable from its stack, which the leak
# checker scans as a root. Leak checks are on here, unlike the other end-to-end runs.
# usage: display_lost.sh <program> <a design> <artifacts>
set -euo pipefail

# shellcheck source=e2e/steps.sh
source "$(dirname "$0")/steps.sh"
program=$1 star=$2 artifacts=$3
for tool in Xvfb dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
rm -rf "$artifacts"
mkdir -p "$artifacts"
scratch=$(mktemp -d)
app_pid="" x_pid=""
finish() {
  local status=$?
  if [[ -n $app_pid ]]; then kill -KILL "$app_pid" 2>/dev/null || true; fi
  if [[ -n $x_pid ]]; then kill "$x_pid" 2>/dev/null || true; fi
  if [[ $status -ne 0 && $status -ne 77 ]]; then
    cp "$scratch"/*.log "$artifacts/" 2>/dev/null || true
    echo "FAILED; the program's output is in $artifacts" >&2
  fi
  rm -rf "$scratch"
}
trap finish EXIT

private_desktop
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# Without fake stacks: AddressSanitizer keeps the frames it moves off a stack apart, and the
# leak checker scans those of a running thread only, never a parked cooperative thread's, so
# what its locals hold would be reported lost although its stack still holds it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:detect_stack_use_after_return=0"
mkdir -p "$scratch/designs"
for i in $(seq -w 1 300); do cp "$star" "$scratch/designs/flower $i.dst"; done

run() {
  local n=$1 log=$scratch/app-$1.log
  # A server of the run's own, on the first free display it finds, so it can be ended.
  local number=$scratch/display-$n
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$number" >"$scratch/xvfb-$n.log" 2>&1 &
  x_pid=$!
  told() { [[ -s $number ]]; }
  wait_for 30 told || fail "run $n: the X server did not start: $(tail -n 5 "$scratch/xvfb-$n.log")"
  local display
  display=$(tr -dc '0-9' <"$number")
  DISPLAY=:$display QT_LOGGING_RULES="brodelle.grid.debug=true" \
    QT_MESSAGE_PATTERN='%{category}: %{message}' \
    dbus-run-session -- "$program" "$scratch/designs" >"$log" 2>&1 &
  app_pid=$!
  # Tiles in view still wait for their pictures: the update thread and the renders' waiters
  # are parked with what they hold.
  drawing() {
    alive_in() { kill -0 "$app_pid" 2>/dev/null || fail "run $n: the program ended: $(tail -n 20 "$log")"; }
    alive_in
    grep -qE '^brodelle.grid: paint .* tiles [1-9][0-9]* waiting [1-9]' "$log" 2>/dev/null
  }
  wait_for 120 drawing || fail "run $n: the grid never drew"
  kill "$x_pid"
  wait "$x_pid" 2>/dev/null || true
  x_pid=""
  ended() { ! kill -0 "$app_pid" 2>/dev/null; }
  wait_for 60 ended || fail "run $n: the program did not end when its display went away"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  ! grep -q 'LeakSanitizer' "$log" || fail "run $n: a leak report: $(grep -A 12 -m 1 'leak of' "$log")"
  ! grep -q 'runtime error:' "$log" || fail "run $n: undefined behaviour: $(grep -m 3 'runtime error:' "$log")"
  ! grep -q 'ERROR: AddressSanitizer' "$log" || fail "run $n: $(grep -A 8 -m 1 'ERROR: AddressSanitizer' "$log")"
  ((status == 1)) || fail "run $n: the program ended with status $status, not 1: $(tail -n 20 "$log")"
  echo "run $n: the display went away; the program ended with status 1 and no report"
}

for n in 1 2 3; do run "$n"; done
