#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command against a JACK server of its own on the dummy driver:
#   with_jack_dummy.sh JACKD COMMAND [ARG...]
set -euo pipefail
jackd=$1
shift
server="velvamix-test-$$"
log=$(mktemp)
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
"$jackd" -n "$server" -d dummy -r 48000 -p 256 >"$log" 2>&1 &
jack_pid=$!
trap 'kill "$jack_pid" 2>/dev/null; wait "$jack_pid" 2>/dev/null || true; rm -f "$log"' EXIT
socket="/dev/shm/jack_${server}_$(id -u)_0"
for _ in $(seq 100); do
  [ -S "$socket" ] && break
  kill -0 "$jack_pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.05
done
[ -S "$socket" ] || { echo "with_jack_dummy: the server did not start" >&2; cat "$log" >&2; exit 1; }
export JACK_DEFAULT_SERVER="$server"
"$@"
