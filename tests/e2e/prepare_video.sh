#!/usr/bin/env bash
# Opens a 1280x720 MP4 with File > AVIファイルを開く... in the real Qt dialog,
# answers Prepare, and looks for the copy's thumbnail on the first free key
# (key 1 of an empty keymap) and its picture in full screen.
#
#   prepare_video.sh VELVAMIX FFMPEG SHOT_DIR   (on an X display)
set -uo pipefail

velvamix=$1
ffmpeg=$2
shots=$3
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
use_x11
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Copies and remembered settings stay in this run's own folders.
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config

# Key 1: row 0, column 0; its thumbnail from (45, 70) of the panel.
key1_blue() {
  local px py
  read -r px py < <(panel_origin "$1")
  shot probe && is_blue $(pixel probe $((px + 60)) $((py + 80)))
}

video=$home/holiday.mp4
"$ffmpeg" -nostdin -loglevel error -y -f lavfi -i color=0x2020e0:size=1280x720:rate=30:duration=2 \
  -c:v libx264 -pix_fmt yuv420p "$video" || { echo "cannot make the video" >&2; exit 1; }

title="VelvamixFree ver.0.92"
step "start with an empty keymap"
"$velvamix" &
pid=$!
wait_for '[ -n "$(window_named "$title")" ]' 20 || { fail "no editor window"; kill "$pid"; exit 1; }
editor=$(window_named "$title")

step "File > AVIファイルを開く... and the video's path"
point_at "$editor" 40 40
xdotool key alt+f
sleep 0.5
xdotool key a
dialog_title="Open Movie Files (.AVI)"  # the run is in English (LANGUAGE=en)
if wait_for '[ -n "$(window_named "$dialog_title")" ]' 10; then
  point_at "$(window_named "$dialog_title")" 40 40
  shot dialog
  xdotool type --delay 20 "$video"
  xdotool key Return
else
  fail "no clip dialog"
fi

step "the question, answered Prepare"
if wait_for '[ -n "$(window_named "Prepare videos")" ]' 10; then
  point_at "$(window_named "Prepare videos")" 40 40
  shot question
  xdotool key Return
  wait_for '[ -z "$(window_named "Prepare videos")" ]' 10 || fail "Return left the question open"
else
  fail "no question about preparing"
fi

step "the copy's thumbnail on key 1"
# The same window throughout: its title gains the edited mark on the way.
wait_for 'key1_blue "$editor"' 20 || fail "key 1 shows no blue thumbnail"
shot editor
ls "$XDG_DATA_HOME/velvamix/clips/"holiday-*.avi >/dev/null 2>&1 || fail "no copy in the folder of prepared clips"

step "Alt+M and key 1 show the picture full screen"
point_at "$editor" 40 40
xdotool key alt+m
wait_for performance_shown 10 || fail "no full-screen window after Alt+M"
xdotool mousemove 640 512
hold_until 1 "blue_on_screen 640 512" || fail "no blue picture while 1 is held"
xdotool keyup 1
kill "$pid" 2>/dev/null
wait_for '! kill -0 "$pid"' 5 || kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

report
