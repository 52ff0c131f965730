# shellcheck shell=bash
# The end-to-end scripts' helpers, sourced by each.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Polls a condition (a command) every 0.2 s until it holds, for at most $1 seconds.
wait_for() {
  local bound=$1
  shift
  local deadline=$((SECONDS + bound))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# Unless it runs there already, runs the script again under a virtual X server and a private
# session bus, with a fresh artifacts folder; leaves with 77 (skipped) when a tool is missing.
# usage: under_x <artifacts> <tool>... -- <script> <argument>...
under_x() {
  [[ ${BRODELLE_E2E_INSIDE:-} == 1 ]] && return 0
  local artifacts=$1
  shift
  while [[ $1 != -- ]]; do
    command -v "$1" >/dev/null || { echo "SKIP: $1 is missing"; exit 77; }
    shift
  done
  shift
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  export BRODELLE_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- bash "$@"
}
