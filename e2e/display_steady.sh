#!/usr/bin/env bash
# The virtual X server the end-to-end runs start takes every client that comes: one that
# connects just as the only other client leaves is not dropped, as a program starting while a
# script looks for its window would be.
# usage: display_steady.sh <artifacts>
set -euo pipefail

# shellcheck source=e2e/steps.sh
source "$(dirname "$0")/steps.sh"
under_x "$1" 640x480x24 xvfb-run dbus-run-session xdotool -- "$0" "$@"

artifacts=$1
scratch=$(mktemp -d)
churn=""
stop_programs() { signal_each TERM "$churn"; }
trap 'end_of_run $? "$artifacts"' EXIT

# Clients that come and go all the time, beside the ones counted.
(while :; do xdotool getmouselocation >/dev/null 2>&1 || true; done) &
churn=$!
for ((n = 1; n <= 200; ++n)); do
  xdotool getmouselocation >/dev/null 2>"$scratch/client.log" ||
    fail "client $n of 200 was turned away: $(cat "$scratch/client.log")"
done
echo "200 clients taken"
