#!/usr/bin/env bash
# The real program under Xvfb played over OSC with liblo's own oscsend, on
# 127.0.0.1: --osc-port lets a perform message enter the performance, a key
# message show its clip and its release stop it, and perform 0 return to the
# editor. Without the option nothing listens; a port another program holds
# gives one line on the standard error, and the program runs on.
#   osc_performance.sh VELVAMIX DEMO.kmp SHOTS
set -uo pipefail
velvamix=$1 keymap=$2 shots=$3
mkdir -p "$shots"
lib="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/e2e_lib.sh"
source "$lib"
use_x11
command -v oscsend >/dev/null && command -v oscdump >/dev/null || { echo "SKIP: liblo-tools is not installed"; exit 77; }
# The settings of this run alone: OSC is off there until asked for.
export XDG_CONFIG_HOME="$shots/config" XDG_DATA_HOME="$shots/data"
rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
export XDG_RUNTIME_DIR="$shots/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
title="VelvamixFree ver.0.92 - demo.kmp"
# Key Q's clip, at a point that is background in every frame.
q_clip_shown() { blue_on_screen 42 $((32 + 120 * 4)); }

# A UDP port nothing is bound to now.
free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 40000))
    [ -z "$(ss -Huln "sport = :$port")" ] && { echo "$port"; return 0; }
  done
  return 1
}
# The UDP sockets program $1 holds.
udp_sockets_of() { ss -Hulnp | grep -F "pid=$1,"; }

# Starts the program with the options given; sets $pid, waits for the editor.
start() {
  local name=$1
  shift
  "$velvamix" "$@" "$keymap" 2>"$shots/$name.stderr" &
  pid=$!
  wait_for '[ -n "$(window_named "$title")" ]' 20 || { fail "$name: no editor window"; return 1; }
}
finish() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
send() { oscsend 127.0.0.1 "$port" "$@"; }
# Whether the picture moves: the pixels two screenshots 0.4 s apart differ
# in (the shapes of Q's clip move while it plays; a stopped clip's last
# picture stays).
picture_moves() {
  shot moves_a
  sleep 0.4
  shot moves_b
  [ "$(compare -metric AE "$shots/moves_a.png" "$shots/moves_b.png" null: 2>&1)" != 0 ]
}

port=$(free_port) || { fail "no free UDP port"; report; }

step "--osc-port $port: perform 1 enters, a key plays, perform 0 leaves"
if start osc --osc-port "$port"; then
  wait_for 'udp_sockets_of "$pid" | grep -q "127.0.0.1:$port "' 5 || fail "osc: nothing listens on 127.0.0.1:$port"
  send /velvamix/perform i 1
  if wait_for '[ -z "$(window_named "$title")" ]' 10 && wait_for performance_shown 10; then
    xdotool mousemove 640 512
    q_clip_shown && fail "osc: blue before the key message"
    # A message that came before the performance took its input (a loaded
    # machine) is dropped with what came before: it is sent again, three
    # times in all.
    for _ in 1 2 3; do
      send /velvamix/key/Q i 1
      wait_for q_clip_shown 5 && break
      send /velvamix/key/Q i 0
      sleep 0.2
    done
    q_clip_shown || fail "osc: /velvamix/key/Q i 1 shows no clip"
    cp "$shots/performance.png" "$shots/osc_q_held.png"
    picture_moves || fail "osc: Q's clip does not play"
    send /velvamix/key/Q i 0
    wait_for '! picture_moves' 5 || fail "osc: /velvamix/key/Q i 0 leaves the clip playing"
    send /velvamix/perform i 0
    wait_for '[ -n "$(window_named "$title")" ]' 10 || fail "osc: perform 0 did not return to the editor"
    kill -0 "$pid" 2>/dev/null || fail "osc: the program ended"
  else
    fail "osc: /velvamix/perform i 1 did not enter the performance"
  fi
fi
finish
grep -q "OSC" "$shots/osc.stderr" && fail "osc: the standard error speaks of OSC: $(cat "$shots/osc.stderr")"

step "without the option nothing listens for OSC"
if start default; then
  sleep 1
  sockets=$(udp_sockets_of "$pid")
  [ -z "$sockets" ] || fail "default: the program holds UDP sockets: $sockets"
fi
finish

step "a port another program holds: one line, and the program runs"
oscdump "$port" >/dev/null 2>&1 &
holder=$!
if wait_for '[ -n "$(ss -Huln "sport = :$port")" ]' 5; then
  if start in_use --osc-port "$port"; then
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "in use: the program ended"
    expected="velvamix: OSC: port $port is in use; not listening for OSC"
    [ "$(grep -c "OSC" "$shots/in_use.stderr")" -eq 1 ] && grep -qxF "$expected" "$shots/in_use.stderr" ||
      fail "in use: the standard error is not one line '$expected': $(cat "$shots/in_use.stderr")"
  fi
  finish
else
  fail "oscdump did not take port $port"
fi
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

report
