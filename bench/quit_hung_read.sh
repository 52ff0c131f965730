#!/usr/bin/env bash
# Quit times while a read hangs, not a test: the built program opens a folder of designs on a
# FUSE share whose reads never answer (e2e/hanging_fs with "read" in its control file), so the
# scan's header read blocks in the kernel on the thread for reads on the share, as on a share
# that went away.
# Once the share reports the program's read waiting, the program is asked to end one way (Quit
# from the File menu, the Quit key, closing its window, SIGTERM, SIGINT, SIGHUP) and the time from that request to the
# process's end is printed with its exit status; then min / median / max per way, with the
# machine's load.
# usage: quit_hung_read.sh [--runs N] [build dir] [share program]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=5
if [[ ${1:-} == --runs ]]; then
  runs=$2
  shift 2
fi
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
hanging_fs=${2:-$build/bin/e2e_hanging_fs}
if [[ ${BRODELLE_BENCH_INSIDE:-} != 1 ]]; then
  cmake --build "$build" --target brodelle >/dev/null
  export BRODELLE_BENCH_INSIDE=1 BRODELLE_BENCH_RUNS=$runs
  exec xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- bash "$0" "$build" "$hanging_fs"
fi
runs=${BRODELLE_BENCH_RUNS:-5}
source "$root/bench/x_session.sh"
x_session_start --wm

shown=$scratch/shown mnt=$scratch/share control=$scratch/hang
mkdir -p "$shown/designs" "$mnt"
for i in 1 2 3 4 5 6; do cp "$root/app/tests/data/Star.DST" "$shown/designs/star $i.dst"; done
"$hanging_fs" "$shown" "$control" "$mnt" -f -o max_idle_threads=64 2>"$scratch/share.log" &
fs_pid=$!
unmount() {
  rm -f "$control"
  fusermount3 -u "$mnt" 2>/dev/null || fusermount3 -uz "$mnt" 2>/dev/null || true
  wait "$fs_pid" 2>/dev/null || true
}
trap 'unmount; x_session_cleanup' EXIT
wait_for 30 mountpoint -q "$mnt" || { echo "the share did not mount" >&2; exit 1; }

# Whether the process still runs: one that has ended (a zombie, whatever the kernel still holds
# of it) does not.
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

results=$scratch/results
: >"$results"
for way in menu quit-key close-window sigterm sigint sighup; do
  for ((run = 1; run <= runs; ++run)); do
    echo read >"$control"
    lines=$(wc -l <"$scratch/share.log")
    "$build/bundle/bin/brodelle" "$mnt/designs" >"$scratch/app.log" 2>&1 &
    app_pid=$!
    wait_for 120 find_window || { echo "no window: $(tail -n 5 "$scratch/app.log")" >&2; exit 1; }
    read_waits() { tail -n +$((lines + 1)) "$scratch/share.log" | grep -qE '^waiting: (open|read) '; }
    wait_for 120 read_waits || { echo "$way run $run: no read reached the share" >&2; exit 1; }
    [[ $way == close-window || $way == menu ]] && xdotool windowactivate --sync "$window" 2>/dev/null
    if [[ $way == menu ]]; then
      # The File menu, opened with the pointer on its title at the menu bar's left end; its Quit
      # (the second entry) is then chosen with the keys.
      xdotool mousemove --window "$window" 20 10 click 1 2>/dev/null || true
      sleep 0.5
      xdotool key Down Down 2>/dev/null || true
    fi
    asked=$(now)
    case $way in
      menu) xdotool key Return 2>/dev/null || true ;;
      quit-key)
        xdotool key --window "$window" ctrl+q 2>/dev/null || true
        xdotool keyup ctrl+q 2>/dev/null || true
        ;;
      # The window manager's close (openbox binds it to Alt+F4): the window is asked to close.
      close-window)
        xdotool key alt+F4 2>/dev/null || true
        xdotool keyup alt+F4 2>/dev/null || true
        ;;
      sigterm) kill -TERM "$app_pid" ;;
      sigint) kill -INT "$app_pid" ;;
      sighup) kill -HUP "$app_pid" ;;
    esac
    ended=""
    for ((i = 0; i < 3000; ++i)); do
      if ! running "$app_pid"; then
        ended=$(now)
        break
      fi
      sleep 0.01
    done
    code=0 seconds=-
    if [[ -z $ended ]]; then
      kill -KILL "$app_pid" 2>/dev/null || true
      code=-
    else
      seconds=$(since "$asked" "$ended")
    fi
    # The share answers again. A read the share had already taken holds the ended process (its
    # other threads gone, its status set) in the kernel until it is answered: only then can it
    # be reaped.
    rm -f "$control"
    wait "$app_pid" 2>/dev/null || code=$?
    echo "$way $run $seconds $code" | tee -a "$results"
  done
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for way in menu quit-key close-window sigterm sigint sighup; do
  grep "^$way " "$results" >"$scratch/way" || true
  echo "$way: seconds $(summary "$scratch/way" 3), exit statuses" \
    "$(awk '{print $4}' "$scratch/way" | sort | uniq -c | awk '{print $2 " x" $1}' | paste -sd' ')"
done
