# Sourced by the end-to-end scripts: failing a step, bounded waits, and the started program's
# life. The script sets $scratch, and $app_pid for the program it starts, whose output goes to
# $scratch/app.log.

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

# A program that ended is a failure with its exit status, not a wait that runs out.
alive() {
  kill -0 "$app_pid" 2>/dev/null && return 0
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  fail "the program ended with status $status: $(tail -n 20 "$scratch/app.log")"
}
