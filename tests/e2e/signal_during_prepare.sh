#!/usr/bin/env bash
# A kill (SIGTERM) or a hang-up (SIGHUP) while the editor prepares a video in
# the background: the program ends by the signal and leaves no temporary
# file in the folder of prepared clips.
#
#   signal_during_prepare.sh VELVAMIX FFMPEG SHOT_DIR   (on an X display)
set -uo pipefail

velvamix=$1
ffmpeg=$2
shots=$3
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
use_x11
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
clips=$XDG_DATA_HOME/velvamix/clips

# Long enough (7200 small pictures) to be caught in the middle.
video=$home/long.avi
"$ffmpeg" -nostdin -loglevel error -y -f lavfi -i testsrc2=size=64x48:rate=60:duration=120 \
  -c:v mpeg4 -q:v 31 "$video" || { echo "cannot make the video" >&2; exit 1; }

temporary_with_bytes() {
  local f
  for f in "$clips"/.*.velvamix-tmp.*; do
    [ -s "$f" ] && return 0
  done
  return 1
}

title="VelvamixFree ver.0.92"
for signal in TERM HUP; do
  step "SIG$signal while the video is prepared"
  rm -rf "$clips"
  "$velvamix" &
  pid=$!
  if ! wait_for '[ -n "$(window_named "$title")" ]' 20; then
    fail "no editor window"
    kill -9 "$pid" 2>/dev/null
    continue
  fi
  editor=$(window_named "$title")
  point_at "$editor" 40 40
  xdotool key alt+f
  sleep 0.5
  xdotool key a
  if wait_for '[ -n "$(window_named "Open Movie Files (.AVI)")" ]' 10; then
    point_at "$(window_named "Open Movie Files (.AVI)")" 40 40
    xdotool type --delay 20 "$video"
    xdotool key Return
  else
    fail "no clip dialog"
  fi
  if wait_for '[ -n "$(window_named "Prepare videos")" ]' 10; then
    point_at "$(window_named "Prepare videos")" 40 40
    xdotool key Return
  else
    fail "no question about preparing"
  fi
  if wait_for temporary_with_bytes 20; then
    shot "preparing_$signal"
    kill -s "$signal" "$pid"
    if wait_for '! kill -0 "$pid"' 10; then
      wait "$pid"
      status=$?
      expected=$((128 + $(kill -l "$signal")))
      [ "$status" -eq "$expected" ] || fail "SIG$signal gave status $status, not $expected"
    else
      fail "still running 10 s after SIG$signal"
      kill -9 "$pid" 2>/dev/null
    fi
  else
    fail "the preparation never wrote its temporary file"
    kill -9 "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  left=$(ls -A "$clips" 2>/dev/null)
  [ -z "$left" ] || fail "left in the clips folder after SIG$signal: $left"
done

report
