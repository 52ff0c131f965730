#!/usr/bin/env bash
# The thumbnailer's cost per design, not a test: wall time and peak memory of the built
# brodelle-thumbnailer drawing a thumbnail at each size file managers ask for (128, 256, 512 and
# 1024 pixels) of an ordinary design (20,000 stitches in a rose), a dense one (200,000 stitches
# in a disc 40 mm across) and a very dense one (1,000,000 stitches in the same disc), against
# gdk-pixbuf-thumbnailer drawing the same size from a PNG picture of a similar file size (the
# design's own picture, at the side whose PNG comes nearest the design file's size), as a
# thumbnail service runs each: a new process per file, from a cold start of the program. Prints
# min / median / max of each over the runs and the ratio of the medians. The goals: a time
# within twice gdk-pixbuf-thumbnailer's at every size for designs up to 200,000 stitches, and a
# peak under 16 MiB for the ordinary design.
# usage: thumbnailer_cost.sh [build dir] [runs] [design...: ordinary dense verydense]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
runs=${2:-15}
designs=("${@:3}")
((${#designs[@]})) || designs=(ordinary dense verydense)
cmake --build "$build" --target brodelle-thumbnailer make_design_tree >/dev/null
thumbnailer=$build/bin/brodelle-thumbnailer
[[ -x $thumbnailer ]] || thumbnailer=$(find "$build" -path '*/bin/brodelle-thumbnailer' | head -1)
command -v gdk-pixbuf-thumbnailer >/dev/null || { echo "gdk-pixbuf-thumbnailer is missing" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The thumbnail service's environment: its own cache folder, no display.
export HOME=$scratch XDG_CACHE_HOME=$scratch/cache
unset DISPLAY WAYLAND_DISPLAY
make_design() {
  case $1 in
    ordinary) "$build/bin/make_design_tree" "$scratch/tree" 1 1 20000 20000 >/dev/null
              mv "$scratch/tree/"*.dst "$scratch/$1.dst" ;;
    dense) "$build/bin/make_design_tree" --disc "$scratch/$1.dst" 200000 40 ;;
    verydense) "$build/bin/make_design_tree" --disc "$scratch/$1.dst" 1000000 40 ;;
    *) echo "no design called $1" >&2; exit 2 ;;
  esac
}

# One run: "seconds kilobytes" of the command, the time to the millisecond (time(1) gives
# hundredths, too coarse for a run of a few of them). The shell times the run of time(1), whose
# own start both commands pay alike.
measure() {
  local TIMEFORMAT=%3R seconds
  seconds=$({ time /usr/bin/time -f '%M' -o "$scratch/kilobytes" "$@" >/dev/null 2>&1; } 2>&1)
  echo "$seconds $(tail -n 1 "$scratch/kilobytes")"
}
# min / median / max of a column of numbers.
stats() { sort -g | awk '{v[NR]=$1} END {printf "%s / %s / %s", v[1], v[int((NR+1)/2)], v[NR]}'; }
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
column() { printf '%s\n' "${@:2}" | awk -v c="$1" '{print $c}'; }

echo "$runs runs each, min / median / max"
for name in "${designs[@]}"; do
  make_design "$name"
  design=$scratch/$name.dst
  bytes=$(stat -c %s "$design")
  # The PNG of a similar size: the design's picture at the side whose file comes nearest.
  best=0 picture=$scratch/picture.png pictureSide=0
  for side in 128 181 256 362 512 724 1024 1448 2048; do
    "$thumbnailer" -s "$side" "$design" "$scratch/try.png" 2>/dev/null || continue
    png=$(stat -c %s "$scratch/try.png")
    distance=$((png > bytes ? png - bytes : bytes - png))
    if ((best == 0 || distance < best)); then
      best=$distance pictureSide=$side
      cp "$scratch/try.png" "$picture"
    fi
  done
  echo "$name: design of $bytes bytes; PNG of $(stat -c %s "$picture") bytes," \
       "$pictureSide pixels square"
  for size in 128 256 512 1024; do
    ours=() theirs=()
    # A first run of each fills the caches a service's later runs find (the page cache), as
    # they are on a desktop after the first thumbnail.
    "$thumbnailer" -s "$size" "$design" "$scratch/ours.png" || echo "  no thumbnail at $size"
    gdk-pixbuf-thumbnailer -s "$size" "$picture" "$scratch/theirs.png"
    for ((i = 0; i < runs; ++i)); do
      ours+=("$(measure "$thumbnailer" -s "$size" "$design" "$scratch/ours.png")")
      theirs+=("$(measure gdk-pixbuf-thumbnailer -s "$size" "$picture" "$scratch/theirs.png")")
    done
    echo "  $size px, load $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "    brodelle-thumbnailer:   $(column 1 "${ours[@]}" | stats) s, $(column 2 "${ours[@]}" | stats) KiB"
    echo "    gdk-pixbuf-thumbnailer: $(column 1 "${theirs[@]}" | stats) s, $(column 2 "${theirs[@]}" | stats) KiB"
    awk -v a="$(column 1 "${ours[@]}" | median)" -v b="$(column 1 "${theirs[@]}" | median)" \
      -v peak="$(column 2 "${ours[@]}" | sort -g | tail -n 1)" \
      'BEGIN {printf "    ratio of medians: time %.2f; largest peak %.1f MiB\n", a / b, peak / 1024}'
  done
done
