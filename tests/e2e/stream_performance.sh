#!/usr/bin/env bash
# The real program under Xvfb streams its performances to an RTMP relay on
# 127.0.0.1 (nginx, started by rtmp_relay as the tests' own): a recording
# read back from the relay is H.264 at 640x480 and 30 pictures a second, and
# a decoded picture shows the held clip's blue; in a second performance the
# relay is stopped and started again: the stream comes back to it and that
# performance's late count stays 0. The key is never written out.
#   stream_performance.sh VELVAMIX DEMO.kmp RTMP_RELAY FFMPEG FFPROBE SHOTS
set -uo pipefail
velvamix=$1 keymap=$2 rtmp_relay=$3 ffmpeg=$4 ffprobe=$5 shots=$6
rm -rf "$shots"
mkdir -p "$shots"
export QT_QPA_PLATFORM=xcb SDL_VIDEODRIVER=x11
export XDG_CONFIG_HOME="$shots/config" XDG_DATA_HOME="$shots/data"
export XDG_RUNTIME_DIR="$shots/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/e2e_lib.sh"
title="VelvamixFree ver.0.92 - demo.kmp"
# Key Q's clip, at a point that is background in every frame of it: (10, 120)
# of the picture, (21, 240) of the 640x480 stream. It is looked for in the
# stream alone: a screenshot holds the X server up, and so the tick.
STREAM_X=21 STREAM_Y=240

coproc RELAY { exec "$rtmp_relay" 2>"$shots/relay.stderr"; }
relay_pid=$RELAY_PID relay_out=${RELAY[0]} relay_in=${RELAY[1]}
relay() {  # one command to the relay and its answer
  echo "$1" >&"$relay_in"
  local answer
  read -r -t 20 answer <&"$relay_out" || answer="no: no answer"
  [ "$answer" = ok ] || { echo "relay $1: $answer" >&2; return 1; }
}
read -r -t 20 first <&"$relay_out" || first="skip: rtmp_relay said nothing"
case $first in
  "port "*) port=${first#port } ;;
  *) echo "SKIP: ${first#skip: }"; exit 77 ;;
esac
url="rtmp://127.0.0.1:$port/live/test"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  # Its input ends: it stops nginx and ends.
  eval "exec $relay_in>&-"
  wait "$relay_pid" 2>/dev/null
}
trap cleanup EXIT

# A recording of $2 seconds from the relay into $1.flv: its video stream's
# codec, size and rate in $1.probe, the stream's pixel in $1.rgb.
record() {
  timeout 30 "$ffmpeg" -nostdin -v error -y -rw_timeout 10000000 -i "$url" -map 0:v:0 -c copy -t "$2" -f flv \
    "$shots/$1.flv" 2>"$shots/$1.out" || return 1
  "$ffprobe" -v error -select_streams v:0 -show_entries stream=codec_name,width,height,r_frame_rate \
    -of default=nw=1 "$shots/$1.flv" >"$shots/$1.probe" 2>>"$shots/$1.out" || return 1
  # The first keyframe: the recording may start within a group of pictures.
  "$ffmpeg" -nostdin -v error -y -skip_frame nokey -i "$shots/$1.flv" -frames:v 1 -vf "format=rgb24,crop=1:1:$STREAM_X:$STREAM_Y" \
    -f rawvideo -pix_fmt rgb24 "$shots/$1.rgb" 2>>"$shots/$1.out" || return 1
  [ -s "$shots/$1.rgb" ]
}
recorded_blue() {
  local r g b
  read -r r g b < <(od -An -tu1 "$shots/$1.rgb")
  [ -n "$b" ] && is_blue "$r" "$g" "$b"
}
check_recording() {
  local probe
  probe=$(tr '\n' ' ' <"$shots/$1.probe")
  [ "$probe" = "codec_name=h264 width=640 height=480 r_frame_rate=30/1 " ] ||
    fail "$1: the relay's stream is '$probe', not H.264 640x480 at 30/1"
  recorded_blue "$1" || fail "$1: the decoded picture is not the clip's blue: $(od -An -tu1 "$shots/$1.rgb")"
}

# Alt+F4 back to the editor.
back_to_editor() {
  xdotool keyup q
  xdotool key alt+F4
  wait_for '[ -n "$(window_named "$title")" ]' 10 || fail "Alt+F4 did not go back to the editor"
  sleep 0.5
}
publishes() {
  echo "publishes test" >&"$relay_in"
  read -r -t 20 count <&"$relay_out" || count=0
  echo "$count"
}

step "velvamix --stream $url"
"$velvamix" --stream "$url" "$keymap" 2>"$shots/velvamix.stderr" &
pid=$!
enter_performance first || report

step "the relay passes the stream on, Q's clip held"
hold_until q 'record live 2 && recorded_blue live' || fail "Q's clip not in the stream: $(cat "$shots/live.out")"
check_recording live
back_to_editor

# Nothing else runs meanwhile (no recording, no screenshot), so a late tick
# would be the stream's.
step "a second performance: the relay goes away and comes back"
enter_performance second || report
xdotool keydown q
sleep 2
before=$(publishes)
relay stop || fail "the relay did not stop"
sleep 3
relay start || fail "the relay did not start again"
# Back after the next pause of the stream's (1 s, 2 s, 4 s ...).
wait_for '[ "$(publishes)" -gt "$before" ]' 40 || fail "the stream did not come back to the relay"
sleep 2
back_to_editor
exit_from_file_menu
pid=

step "the standard error sums each performance up"
cat "$shots/velvamix.stderr"
mapfile -t summaries < <(grep '^velvamix: stream to ' "$shots/velvamix.stderr")
mapfile -t performances < <(grep '^velvamix: performance: ' "$shots/velvamix.stderr")
[ "${#summaries[@]}" -eq 2 ] || fail "${#summaries[@]} stream summary lines, not one a performance"
[ "${#performances[@]}" -eq 2 ] || fail "${#performances[@]} performance lines"
pattern="^velvamix: stream to rtmp://127\.0\.0\.1:$port/live/\*\*\*\*: ([0-9]+) pictures sent, ([0-9]+) dropped, ([0-9]+) reconnects?$"
for n in 0 1; do
  [[ ${summaries[n]:-} =~ $pattern ]] || { fail "the summary reads '${summaries[n]:-}'"; continue; }
  [ "${BASH_REMATCH[1]}" -gt 30 ] || fail "performance $((n + 1)): only ${BASH_REMATCH[1]} pictures sent"
  [ "${BASH_REMATCH[3]}" -eq "$n" ] || fail "performance $((n + 1)): ${BASH_REMATCH[3]} reconnects, not $n"
done
grep -q "live/test" "$shots/velvamix.stderr" && fail "the stream key is written out"
[[ ${performances[1]:-} =~ ,\ 0\ late, ]] || fail "late ticks while the relay went away: '${performances[1]:-}'"

report
