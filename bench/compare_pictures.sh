#!/usr/bin/env bash
# How far one thumbnailer's pictures are from another's, not a test: each draws every design of
# a folder at 64, 128, 256, 512 and 1024 pixels, and the table gives per design and size the
# largest difference of any channel value and the share of channel values off by more than 2,
# colour premultiplied by alpha as drawn, and the largest difference of the files' straight values.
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
printf '%-16s %5s %8s %10s %9s\n' design size largest 'over 2 %' straight
worst=0 worstShare=0
for design in "$designs"/*; do
  for size in 64 128 256 512 1024; do
    rm -f "$scratch/a.png" "$scratch/b.png"
    # A design neither draws a picture of is the same to both.
    "$reference" -s "$size" "$design" "$scratch/a.png" 2>/dev/null || true
    "$candidate" -s "$size" "$design" "$scratch/b.png" 2>/dev/null || true
    if [[ ! -e $scratch/a.png && ! -e $scratch/b.png ]]; then
      printf '%-16s %5s %8s %10s %9s\n' "$(basename "$design")" "$size" none none none
      continue
    fi
    read -r largest share straight < <("$diff_tool" "$scratch/a.png" "$scratch/b.png" ||
      echo 255 100 255)
    printf '%-16s %5s %8s %10s %9s\n' "$(basename "$design")" "$size" "$largest" "$share" "$straight"
    ((largest > worst)) && worst=$largest
    worstShare=$(awk -v a="$worstShare" -v b="$share" 'BEGIN {print (b > a ? b : a)}')
  done
done
echo "largest difference $worst, largest share off by more than 2: $worstShare %"
