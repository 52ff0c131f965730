#!/usr/bin/env bash
# How far one thumbnailer's pictures are from another's, not a test: each draws every design of
# a folder at 64, 128, 256, 512 and 1024 pixels, and the table gives per design and size the
# largest difference of any channel value and the share of channel values off by more than 2.
# usage: compare_pictures.sh <reference thumbnailer> <thumbnailer> <folder of designs> [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reference=$1 candidate=$2 designs=$3
build=${4:-${BRODELLE_BUILD_DIR:-$root/build}}
cmake --build "$build" --target picture_diff >/dev/null
diff_tool=$(find "$build" -path '*/bin/picture_diff' | head -1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CACHE_HOME=$scratch/cache
unset DISPLAY WAYLAND_DISPLAY
printf '%-16s %5s %8s %10s\n' design size largest 'over 2 %'
worst=0 worstShare=0
for design in "$designs"/*; do
  for size in 64 128 256 512 1024; do
    "$reference" -s "$size" "$design" "$scratch/a.png"
    "$candidate" -s "$size" "$design" "$scratch/b.png"
    read -r largest share < <("$diff_tool" "$scratch/a.png" "$scratch/b.png")
    printf '%-16s %5s %8s %10s\n' "$(basename "$design")" "$size" "$largest" "$share"
    ((largest > worst)) && worst=$largest
    worstShare=$(awk -v a="$worstShare" -v b="$share" 'BEGIN {print (b > a ? b : a)}')
  done
done
echo "largest difference $worst, largest share off by more than 2: $worstShare %"
