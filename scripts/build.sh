#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/ (or $BRODELLE_BUILD_DIR): the
# targets given ("program": what runs and installs), or everything.
# usage: build.sh [target...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRODELLE_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
# A unity build compiles each library's sources in batches, so the headers they share (Qt's above
# all) are read once a batch instead of once a source. BRODELLE_CMAKE_ARGS may turn it off.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
      ${BRODELLE_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)" ${1:+--target "$@"}
