#!/usr/bin/env bash
# Builds everything once, checked, and runs every test headless.
# The checked configuration is clang with AddressSanitizer and UBSan, and the libraries carry the
# fuzzer's coverage so the fuzz targets of fuzz/ link the same objects (.ci/run runs them).
# It builds into build-sanitized/ (or $BRODELLE_BUILD_DIR), apart from the program's build/.
# usage: test.sh [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BRODELLE_BUILD_DIR=${BRODELLE_BUILD_DIR:-$root/build-sanitized}
# Line tables are all a sanitizer's report needs, and lld links the many test programs faster.
# Checked means the assertions stay: no NDEBUG, the standard library's own checks of bounds and
# preconditions (_GLIBCXX_ASSERTIONS), and Q_ASSERT kept although Qt's package defines
# QT_NO_DEBUG for every configuration but Debug (QT_FORCE_ASSERTS).
# BRODELLE_TEST_COMPILER=gcc checks with gcc's sanitizers instead, without the fuzz targets
# (libFuzzer is clang's).
checks="-D_GLIBCXX_ASSERTIONS -DQT_FORCE_ASSERTS"
if [[ ${BRODELLE_TEST_COMPILER:-clang} == gcc ]]; then
  export CC=gcc CXX=g++ CFLAGS="-O2 -g1 $checks" CXXFLAGS="-O2 -g1 $checks"
  checked=-DBRODELLE_SANITIZE=ON
else
  export CC=clang CXX=clang++ CFLAGS="-O2 -gline-tables-only $checks" \
         CXXFLAGS="-O2 -gline-tables-only $checks"
  checked=-DBRODELLE_FUZZ=ON
fi
export LDFLAGS=-fuse-ld=lld
export BRODELLE_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=None $checked ${BRODELLE_CMAKE_ARGS:-}"
bash "$root/scripts/build.sh"

# A private desktop: nothing a test writes reaches the user's home or caches.
scratch=$(mktemp -d)
# Whatever the tests started ends with the run, before its folders go: a process still alive
# that carries this run's mark is asked to end, then made to (the desktop daemons a test's private
# bus started normally end with that bus), and a mount left inside the private folders is lifted.
run_mark=BRODELLE_TEST_RUN=$scratch
started_here() {
  local entry
  for entry in /proc/[0-9]*; do
    grep -qzxF "$run_mark" "$entry/environ" 2>/dev/null && echo "${entry#/proc/}"
  done
  return 0
}
end_the_run() {
  local status=$? pids tries
  set +e
  pids=$(started_here)
  if [[ -n $pids ]]; then
    echo "test.sh: ending what the tests left running:" \
      "$(ps -o comm= -p "${pids//$'\n'/,}" | xargs)" >&2
    kill -TERM $pids 2>/dev/null || true
    for ((tries = 0; tries < 50; ++tries)); do
      [[ -z $(started_here) ]] && break
      sleep 0.1
    done
    pids=$(started_here)
    [[ -z $pids ]] || kill -KILL $pids 2>/dev/null || true
  fi
  findmnt -rn -o TARGET | grep -F "$scratch" | while read -r mount; do
    echo "test.sh: lifting the mount the tests left: $mount" >&2
    umount -l "$mount" 2>/dev/null || fusermount3 -uz "$mount" 2>/dev/null || true
  done
  rm -rf "$scratch" || echo "test.sh: could not remove $scratch" >&2
  exit "$status"
}
trap end_the_run EXIT
# Temporary files too: two runs side by side (two work trees of one machine) never share a
# test's file of a fixed name.
export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config \
       XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run TMPDIR=$scratch/tmp \
       TEST_TMPDIR=$scratch/tmp
mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
# The temporary folder is as /tmp is (a test checks permissions as an ordinary user there).
chmod 711 "$scratch"
chmod 1777 "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen EGL_PLATFORM=surfaceless

# Any finding fails its test; leaks of third-party libraries are in .ci/lsan.supp, never ours.
# Fake stacks catch a use of a frame after its return, and a fiber switch that loses track of its
# frames: newer sanitizer runtimes have them on by default, so they are on everywhere.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/.ci/lsan.supp
# Mesa's software rasteriser draws on the calling thread: the leak checker stops every thread at
# exit, and it crashes now and then on a rasteriser thread that is being torn down meanwhile.
export LP_NUM_THREADS=0

# Nothing of the desktop the command was typed in: no display and no session bus of the user's.
# A test that needs a bus starts a private one of its own (dbus-run-session, as the X11 and
# end-to-end tests do), which ends with the test and takes the daemons it started along (the
# desktop's virtual file system answers a GIO call on it); one bus shared by tests running side
# by side would hand one test's program the files of another's, as a second start does. Those
# daemons make no FUSE mount: it would sit in the private runtime folder, outliving them.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
export GVFS_DISABLE_FUSE=1
cd "$BRODELLE_BUILD_DIR"
# Each test carries its own net against a hang (its TIMEOUT): ctest's --timeout would cut every
# test to the smaller of the two, the slow ones too.
env "$run_mark" ctest --output-on-failure -j "$(nproc)" "$@"
