# What the end-to-end scripts share; sourced, not run.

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
