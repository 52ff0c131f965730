#!/usr/bin/env bash
# Builds Brodelle and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRODELLE_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
app=$build/bundle/bin/brodelle
if [[ ! -x $app ]]; then
  echo "Everything built; the application itself is not built yet."
  exit 0
fi
exec "$app" "$@"
