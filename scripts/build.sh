#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/ (or $BRODELLE_BUILD_DIR): the
# targets given ("program": what runs and installs), or everything.
# usage: build.sh [target...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRODELLE_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja ${BRODELLE_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)" ${1:+--target "$@"}
