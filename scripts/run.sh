#!/usr/bin/env bash
# Builds Brodelle and starts it from the build tree; arguments (files, folders) are opened.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRODELLE_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh" program
app=$build/bundle/bin/brodelle
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  echo "Brodelle is a desktop application and there is no display here (DISPLAY and" >&2
  echo "WAYLAND_DISPLAY are unset). Run it from a desktop session, or on a virtual display:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' bash scripts/run.sh" >&2
  exit 2
fi
exec "$app" "$@"
