#!/usr/bin/env bash
# Design icons in real file managers, measured as a user would see them: Brodelle installed (by
# default under /usr/local), a private desktop session (scratch HOME, its own session bus, Xvfb
# and openbox), Save Preview done from Brodelle itself, then the file manager opened on the
# folder, then designs changed under it, in place and by rename, as editors write them.
# Prints one row per file manager:
#   previews from an empty cache | keeps Save Preview's icons | shows the new preview after a change
# each judged by the cache's entries for the folder's files (their URI, modification time and
# size), with the evidence: the thumbnailer's runs in that session alone (the kernel reports
# every program start, and a run is the session's by its environment), by file where the file
# manager hands it the file itself rather than a copy.
# The screenshots and logs stay in the output folder, to be looked at: a cache entry is what the
# file manager shows only where the screenshot agrees.
#
# usage: e2e/file_managers.sh [-p prefix] [-d first-display] [-o out] [-w seconds] [fm...]
#   fm: nautilus caja nemo thunar pcmanfm pcmanfm-qt (all by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
inside_args=()
if [[ ${1:-} == --inside ]]; then
  shift
  inside_args=("$@")
  set --
fi
prefix=/usr/local display=71 out=/tmp/brodelle-fm watch_for=60
while getopts p:d:o:w: opt; do
  case $opt in
    p) prefix=$OPTARG ;;
    d) display=$OPTARG ;;
    o) out=$OPTARG ;;
    w) watch_for=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
managers=("$@")
((${#managers[@]})) || managers=(nautilus caja nemo thunar pcmanfm pcmanfm-qt)
star=$(cd "$here/.." && pwd)/engine/tests/data/Star.DST
# The system's interpreter: a version manager's shim costs a second a call on a busy machine.
python=$(command -v /usr/bin/python3 || command -v python3)

# Inside the session the prefix is an argument of its own (below), checked before.
if ((${#inside_args[@]} == 0)); then
  for tool in Xvfb openbox dbus-run-session xdotool import "$python" "$prefix/bin/brodelle"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
  done
fi

# One file manager in a session of its own; writes $dir/row.
measure() {
  local fm=$1 dir=$2 disp=$3
  rm -rf "$dir"
  mkdir -p "$dir/home/run" "$dir/designs" "$dir/gen"
  chmod 700 "$dir/home/run"
  local gen
  gen=$(find "$here/.." -path '*/bin/make_design_tree' -type f 2>/dev/null | head -n 1)
  "$gen" "$dir/gen" 1 5 2000 6000 >/dev/null
  cp "$dir/gen/Rose 1.dst" "$dir/designs/saved-1.dst"
  cp "$dir/gen/Rose 2.dst" "$dir/designs/saved-2.dst"
  cp "$dir/gen/Rose 3.dst" "$dir/designs/plain-1.dst"
  cp "$dir/gen/Rose 4.dst" "$dir/designs/plain-2.dst"
  # Older than the measurement, so that a change always moves the modification time.
  touch -d '-1 hour' "$dir/designs"/*.dst

  Xvfb ":$disp" -screen 0 1280x900x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
  local xvfb=$!
  local i
  for i in $(seq 50); do [[ -e /tmp/.X11-unix/X$disp ]] && break; sleep 0.1; done
  DISPLAY=":$disp" openbox >"$dir/openbox.log" 2>&1 &
  local wm=$!
  # The session's environment is set before its bus starts: services the bus starts (the
  # thumbnail service among them) inherit it.
  local status=0
  (
    export HOME=$dir/home XDG_RUNTIME_DIR=$dir/home/run XDG_CACHE_HOME=$dir/home/.cache
    export XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share
    export XDG_DATA_DIRS=$prefix/share:/usr/local/share:/usr/share XDG_CONFIG_DIRS=/etc/xdg
    export DISPLAY=":$disp" GDK_BACKEND=x11 NO_AT_BRIDGE=1
    # A desktop session's PATH: the thumbnailer's entry may name it by name.
    export PATH=$prefix/bin:/usr/local/bin:/usr/bin:/bin
    # GStreamer's plug-in registry, built once: made afresh in every scratch HOME it takes the
    # thumbnail service so long to start that the file manager gives up on it.
    export GST_REGISTRY=$out/gstreamer-registry.bin
    unset SESSION_MANAGER
    timeout 900 dbus-run-session -- bash "$0" --inside "$fm" "$dir" "$prefix" "$watch_for" \
      >"$dir/session.log" 2>&1
  ) || status=$?
  kill "$wm" "$xvfb" 2>/dev/null || true
  wait "$wm" "$xvfb" 2>/dev/null || true
  judge "$fm" "$dir"
  ((status == 0)) || echo "session for $fm ended with $status" >>"$dir/row"
}

# Inside the session.
inside() {
  local fm=$1 dir=$2 prefix=$3 watch_for=$4
  local designs=$dir/designs cache=$XDG_CACHE_HOME
  # Ahead of the other programs, so that it reads a short run before the run ends.
  nice -n -10 "$python" "$here/fm_probe.py" watch "$dir/runs.log" "$HOME" "$designs" &
  watcher=$!
  trap 'kill "$watcher" 2>/dev/null || true' EXIT
  shot() { import -window root "$dir/$1.png"; }
  thumbs() { "$python" "$here/fm_probe.py" thumbs "$cache" "$designs/$1"; }

  # Save Preview from Brodelle itself, on the two "saved" designs.
  "$prefix/bin/brodelle" "$designs/saved-1.dst" "$designs/saved-2.dst" >"$dir/brodelle.log" 2>&1 &
  local app=$! window="" i
  for i in $(seq 120); do
    window=$(xdotool search --onlyvisible --name '^Brodelle' 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    sleep 0.5
  done
  [[ -n $window ]] || { echo "no Brodelle window" >"$dir/row"; return; }
  sleep 4
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key ctrl+a
  sleep 1
  xdotool key ctrl+s
  # Each at the sizes in use: normal alone in an empty cache.
  for i in $(seq 60); do
    (($(find "$cache/thumbnails" -name '*.png' 2>/dev/null | wc -l) >= 2)) && break
    sleep 0.5
  done
  shot 1-save-preview
  # To the focused window through the server: a key sent to the window itself stays held down
  # when the window is gone before its release, and repeats into the next program.
  xdotool key ctrl+q
  xdotool keyup ctrl q
  for i in $(seq 40); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
  kill "$app" 2>/dev/null || true
  local f
  for f in saved-1.dst saved-2.dst; do thumbs "$f" >"$dir/saved.$f.txt"; done

  # Thunar asks the thumbnail service to start once, for 25 s, and shows no thumbnails for the
  # rest of its run when the service takes longer (a busy machine): started before, as a desktop
  # session has it.
  if [[ $fm == thunar ]]; then
    dbus-send --session --print-reply --reply-timeout=300000 \
      --dest=org.freedesktop.thumbnails.Thumbnailer1 /org/freedesktop/thumbnails/Thumbnailer1 \
      org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || echo "no thumbnail service" >>"$dir/fm.log"
  fi
  # The file manager, from the cache Save Preview left.
  case $fm in
    nautilus) nautilus --new-window "$designs" ;;
    caja) caja --no-desktop "$designs" ;;
    nemo) nemo "$designs" ;;
    thunar) thunar "$designs" ;;
    pcmanfm) pcmanfm "$designs" ;;
    pcmanfm-qt) pcmanfm-qt "$designs" ;;
  esac >"$dir/fm.log" 2>&1 &
  local fm_pid=$!
  # Until every design has a thumbnail (at most a minute), then a little longer.
  for i in $(seq 60); do
    local missing=0
    for f in saved-1.dst saved-2.dst plain-1.dst plain-2.dst; do
      [[ $(thumbs "$f") == *current* || $(thumbs "$f") == *unkeyed* ]] || missing=1
    done
    ((missing)) || break
    sleep 1
  done
  sleep 10
  shot 2-opened
  { xdotool search --name . 2>/dev/null || true; } | while read -r w; do
    echo "$w $(xdotool getwindowname "$w")"
  done >"$dir/windows.txt"
  if ! kill -0 "$fm_pid" 2>/dev/null; then
    local status=0
    wait "$fm_pid" || status=$?
    echo "$fm ended early with status $status" >>"$dir/fm.log"
  fi
  for f in saved-1.dst saved-2.dst plain-1.dst plain-2.dst; do thumbs "$f" >"$dir/opened.$f.txt"; done

  # Changes as editors make them: in place, and a new file renamed over the old.
  date +%s.%N >"$dir/changed_at"
  cat "$star" >"$designs/saved-1.dst"
  cp "$star" "$designs/.saved-2.dst.tmp" && mv "$designs/.saved-2.dst.tmp" "$designs/saved-2.dst"
  cp "$dir/gen/Rose 5.dst" "$designs/.plain-1.dst.tmp" &&
    mv "$designs/.plain-1.dst.tmp" "$designs/plain-1.dst"
  sleep 10
  shot 3-changed-10s
  sleep $((watch_for - 10))
  shot 4-changed
  awk -v t="$(date +%s.%N)" 'BEGIN { printf "%.2f\n", t - 20 }' >"$dir/quiet_from"
  for f in saved-1.dst saved-2.dst plain-1.dst; do thumbs "$f" >"$dir/changed.$f.txt"; done
  kill "$fm_pid" "$watcher" 2>/dev/null || true
}

# The three cells from what the session left: the cache's entries (saved.*, opened.*, changed.*)
# and the thumbnailer's runs in its trace. A cell says "lost" where the only fault is a design
# left with no thumbnail by the service although the thumbnailer drew it every time it was run.
judge() {
  local fm=$1 dir=$2
  local designs=$dir/designs runs=$dir/runs.log
  [[ -e $dir/row ]] && return
  [[ -e $runs ]] || : >"$runs"
  local changed_at quiet_from
  changed_at=$(cat "$dir/changed_at" 2>/dev/null || echo 0)
  quiet_from=$(cat "$dir/quiet_from" 2>/dev/null || echo 0)
  # Runs of one input (a design's path, "(copy)", or all with none) started from one time to
  # another.
  runs_in() {
    awk -v w="$1" -v a="$2" -v b="${3:-1e18}" '$1 >= a && $1 < b && $3 != "exit" && (w == "" || $3 == w)' "$runs" |
      wc -l
  }
  before() { runs_in "${2:+$designs/$2}" 0 "$1"; }
  count() { runs_in "${2:+$designs/$2}" "$1"; }
  # A snapshot's thumbnails (size mtime=... state digest), without the service's left-overs and
  # recorded failures.
  entries() { awk '$2 ~ /^mtime=/' "$dir/$1" 2>/dev/null; }
  shows() {
    entries "$1" | awk '{print $1 "=" $3 ($3 == "stale" ? " (" $2 ")" : "")} END { if (!NR) print "none" }' |
      paste -sd, -
  }
  # A design with no thumbnail at all in a snapshot although every run of the thumbnailer for it
  # from one time to another ended well with a PNG picture in its output file: the thumbnail
  # service lost the picture it was handed.
  lost() {
    [[ -z $(entries "$4") ]] && awk -v w="$designs/$1" -v a="$2" -v b="$3" '
      $3 == "exit" { drew[$2] = $4 == 0 && $5 > 0; next }
      $1 >= a && $1 < b && $3 == w { ran[$2] = 1; n++ }
      END { for (p in ran) if (!drew[p]) exit 1; exit n == 0 }' "$runs"
  }
  lost_note() {
    echo "lost by the service after runs that drew it ($(grep -c left-over "$dir/$1") of its temporary files left)"
  }
  local fresh=yes keeps=yes refresh=yes notes=""
  notes+="runs: $(before "$changed_at") before the change ($(runs_in "(copy)" 0 "$changed_at") on copies), "
  notes+="$(count "$changed_at") after the change at $(cut -d. -f1 <<<"$changed_at") ($(count "$quiet_from") in the last 20 s); "
  # Designs never saved: a current thumbnail once the folder is open.
  local f
  for f in plain-1.dst plain-2.dst; do
    notes+="$f: $(before "$changed_at" "$f") runs, $(shows "opened.$f.txt")"
    if ! grep -q -e current -e unkeyed "$dir/opened.$f.txt" 2>/dev/null; then
      if lost "$f" 0 "$changed_at" "opened.$f.txt"; then
        [[ $fresh == no ]] || fresh=lost
        notes+=", $(lost_note "opened.$f.txt")"
      else
        fresh=no
      fi
    fi
    notes+="; "
  done
  # Saved designs: every thumbnail Save Preview wrote is still there, unchanged and current.
  for f in saved-1.dst saved-2.dst; do
    local saved shown
    saved=$(entries "saved.$f.txt" | awk '{print $1, $3, $4}' | sort)
    shown=$(entries "opened.$f.txt" | awk '{print $1, $3, $4}' | sort)
    if [[ -z $saved ]] || grep -q -v current <<<"$saved" ||
      [[ -n $(comm -23 <(echo "$saved") <(echo "$shown")) ]]; then
      keeps=no
    fi
    notes+="$f: saved $(awk '{print $1}' <<<"$saved" | paste -sd, -), kept $(comm -12 <(echo "$saved") <(echo "$shown") | wc -l), $(before "$changed_at" "$f") runs, then $(entries "opened.$f.txt" | awk '{print $1, $2, $3} END { if (!NR) print "none" }' | paste -sd, -); "
  done
  # Changed designs: a current thumbnail at the largest size, other than before, and no
  # thumbnailer running on (a loop) in the last 20 s.
  for f in saved-1.dst saved-2.dst plain-1.dst; do
    notes+="changed $f: $(count "$changed_at" "$f") runs, $(shows "changed.$f.txt")"
    if grep -q failed "$dir/changed.$f.txt" 2>/dev/null; then
      refresh=no
    elif lost "$f" "$changed_at" 1e18 "changed.$f.txt"; then
      [[ $refresh == no ]] || refresh=lost
      notes+=", $(lost_note "changed.$f.txt")"
    elif ! entries "changed.$f.txt" | tail -n 1 | grep -q -e current -e unkeyed ||
      [[ $(entries "changed.$f.txt" | awk '{print $4}' | sort) == $(entries "opened.$f.txt" | awk '{print $4}' | sort) ]]; then
      refresh=no
    fi
    notes+="; "
  done
  if (($(count "$quiet_from") > 0 || $(count "$changed_at") > 12)); then refresh=no; fi
  convert "$dir/2-opened.png" "$dir/4-changed.png" +append -resize 50% \
    "$dir/opened-changed.png" 2>/dev/null || true
  printf '%s | %s | %s | %s | %s\n' "$fm" "$fresh" "$keeps" "$refresh" "$notes" >"$dir/row"
}

if ((${#inside_args[@]})); then
  inside "${inside_args[@]}"
  exit 0
fi

mkdir -p "$out"
# Built before the sessions: the thumbnail service building it at its start on a busy machine
# misses the bus's activation time-out, and the file manager's requests go unanswered.
if command -v gst-inspect-1.0 >/dev/null; then
  GST_REGISTRY=$out/gstreamer-registry.bin gst-inspect-1.0 >/dev/null 2>&1 || true
else
  GST_REGISTRY=$out/gstreamer-registry.bin "$python" -c \
    "import gi; gi.require_version('Gst', '1.0'); from gi.repository import Gst; Gst.init(None)" \
    >/dev/null 2>&1 || true
fi
echo "file manager | previews from an empty cache | keeps Save Preview's icons | shows the new preview after a change | evidence"
for fm in "${managers[@]}"; do
  command -v "$fm" >/dev/null || { echo "$fm | not installed"; continue; }
  measure "$fm" "$out/$fm" "$display"
  cat "$out/$fm/row"
done
