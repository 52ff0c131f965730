#!/usr/bin/env bash
# The thumbnailer's cost per design, not a test: wall time and peak memory of the built
# brodelle-thumbnailer drawing a thumbnail of a design of 20,000 stitches at each size file
# managers ask for (128, 256, 512 and 1024 pixels), against gdk-pixbuf-thumbnailer drawing the
# same size from a PNG picture of that size, as a thumbnail service runs each: a new process per
# file, from a cold start of the program. Prints min / median / max of each over the runs and the
# ratio of the medians; the goals are a time within twice gdk-pixbuf-thumbnailer's up to 512
# pixels and a peak under 16 MiB at every size.
# usage: thumbnailer_cost.sh [build dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BRODELLE_BUILD_DIR:-$root/build}}
runs=${2:-15}
cmake --build "$build" --target brodelle-thumbnailer make_design_tree >/dev/null
thumbnailer=$build/bin/brodelle-thumbnailer
[[ -x $thumbnailer ]] || thumbnailer=$(find "$build" -path '*/bin/brodelle-thumbnailer' | head -1)
command -v gdk-pixbuf-thumbnailer >/dev/null || { echo "gdk-pixbuf-thumbnailer is missing" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The thumbnail service's environment: its own cache folder, no display.
export HOME=$scratch XDG_CACHE_HOME=$scratch/cache
unset DISPLAY WAYLAND_DISPLAY
"$build/bin/make_design_tree" "$scratch/tree" 1 1 20000 20000 >/dev/null
design=$(find "$scratch/tree" -type f | head -1)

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
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $runs runs each, min / median / max"
for size in 128 256 512 1024; do
  "$thumbnailer" -s "$size" "$design" "$scratch/picture.png"
  ours=() theirs=()
  # A first run of each fills the caches a service's later runs find (the page cache), as they
  # are on a desktop after the first thumbnail.
  "$thumbnailer" -s "$size" "$design" "$scratch/ours.png"
  gdk-pixbuf-thumbnailer -s "$size" "$scratch/picture.png" "$scratch/theirs.png"
  for ((i = 0; i < runs; ++i)); do
    ours+=("$(measure "$thumbnailer" -s "$size" "$design" "$scratch/ours.png")")
    theirs+=("$(measure gdk-pixbuf-thumbnailer -s "$size" "$scratch/picture.png" "$scratch/theirs.png")")
  done
  echo "$size px"
  echo "  brodelle-thumbnailer:   $(column 1 "${ours[@]}" | stats) s, $(column 2 "${ours[@]}" | stats) KiB"
  echo "  gdk-pixbuf-thumbnailer: $(column 1 "${theirs[@]}" | stats) s, $(column 2 "${theirs[@]}" | stats) KiB"
  awk -v a="$(column 1 "${ours[@]}" | median)" -v b="$(column 1 "${theirs[@]}" | median)" \
    -v m="$(column 2 "${ours[@]}" | median)" -v n="$(column 2 "${theirs[@]}" | median)" \
    -v peak="$(column 2 "${ours[@]}" | sort -g | tail -n 1)" \
    'BEGIN {printf "  ratio of medians: time %.2f, memory %.2f; largest peak %.1f MiB\n", a / b, m / n, peak / 1024}'
done
