#!/usr/bin/env bash
# The worker threads checked: builds the tests of the cooperative threads, the previews, the grid,
# the controls (a drag's folder look runs on a thread of its own) and the in-memory drawing on
# several threads at once with clang's ThreadSanitizer into build-tsan/ (or
# $BRODELLE_TSAN_BUILD_DIR) and runs them headless. Any report fails its test; the few that come
# from libraries outside this project are explained in .ci/tsan.supp. With --build-only it builds
# them and runs nothing.
# usage: tsan.sh [--build-only]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRODELLE_TSAN_BUILD_DIR:-$root/build-tsan}
bash "$root/scripts/setup.sh"
# The test programs, by target name.
tests='^((runtime_threads|previews|grid)_[a-z_]+|runtime_ui_controls|engine_memory_threads)_test$'
CC=clang CXX=clang++ CFLAGS="-O1 -gline-tables-only" CXXFLAGS="-O1 -gline-tables-only" \
  LDFLAGS=-fuse-ld=lld cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DBRODELLE_TSAN=ON \
  ${BRODELLE_CMAKE_ARGS:-} >/dev/null
# Only the test programs run here, and what they need.
mapfile -t targets < <(ninja -C "$build" -t targets all |
                       sed -nE "s/^([a-z_]+_test): phony\$/\\1/p" | grep -E "$tests")
# The build's own tools (the resources' pictures) are instrumented too but not under test.
TSAN_OPTIONS=report_bugs=0 cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
[[ ${1:-} != --build-only ]] || exit 0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config \
       XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run GIO_USE_VFS=local
mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen EGL_PLATFORM=surfaceless LP_NUM_THREADS=0
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/.ci/tsan.supp"
# The tests of the programs built above, each in a process of its own as ctest runs them.
cd "$build"
ctest --show-only=json-v1 >"$scratch/tests.json"
python3 - "$scratch/tests.json" "$tests" >"$scratch/list" <<'PY'
import json, os, re, sys
tests = json.load(open(sys.argv[1]))["tests"]
wanted = re.compile(sys.argv[2])
numbers = [str(i + 1) for i, t in enumerate(tests)
           if t.get("command") and wanted.match(os.path.basename(t["command"][0]))]
print("0,0,0," + ",".join(numbers))
PY
# Each test carries its own net against a hang (a slow one a wider one); ctest would cap it.
ctest --output-on-failure -j "$(nproc)" -I "$scratch/list"
