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
# BRODELLE_TEST_COMPILER=gcc checks with gcc's sanitizers instead, without the fuzz targets
# (libFuzzer is clang's).
if [[ ${BRODELLE_TEST_COMPILER:-clang} == gcc ]]; then
  export CC=gcc CXX=g++ CFLAGS="-O2 -g1 -DNDEBUG" CXXFLAGS="-O2 -g1 -DNDEBUG"
  checked=-DBRODELLE_SANITIZE=ON
else
  export CC=clang CXX=clang++ CFLAGS="-O2 -gline-tables-only -DNDEBUG" \
         CXXFLAGS="-O2 -gline-tables-only -DNDEBUG"
  checked=-DBRODELLE_FUZZ=ON
fi
export LDFLAGS=-fuse-ld=lld
export BRODELLE_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=None $checked ${BRODELLE_CMAKE_ARGS:-}"
bash "$root/scripts/build.sh"

# A private desktop: nothing a test writes reaches the user's home or caches.
scratch=$(mktemp -d)
# A desktop daemon a test woke (GVfs's) may have mounted its file system in the private runtime
# folder: unmounted first, the folder goes, and the tests' status stays the script's.
cleanup() {
  local status=$? mount
  while read -r mount; do
    umount -l "$mount" 2>/dev/null || fusermount -uz "$mount" 2>/dev/null || true
  done < <(findmnt -rn -o TARGET | grep -F "$scratch/" || true)
  rm -rf "$scratch" 2>/dev/null || true
  exit "$status"
}
trap cleanup EXIT
export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config \
       XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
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

cd "$BRODELLE_BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@"
