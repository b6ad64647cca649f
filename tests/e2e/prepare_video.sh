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
export QT_QPA_PLATFORM=xcb
export SDL_VIDEODRIVER=x11
unset SDL_RENDER_DRIVER
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Copies and remembered settings stay in this run's own folders.
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() { echo "== $*"; }
wait_for() {
  local tries=$(( ${2:-10} * 10 ))
  for ((i = 0; i < tries; i++)); do
    if eval "$1" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}
window_named() {
  xwininfo -root -children 2>/dev/null | awk -v name="\"$1\"" 'index($0, name) { print $1; exit }'
}
shot() { import -window root "$shots/$1.png"; }
pixel() {
  convert "$shots/$1.png" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
is_blue() { [ "$3" -gt 150 ] && [ "$1" -lt 90 ] && [ "$2" -lt 90 ]; }
origin() {
  local info
  info=$(xwininfo -id "$1")
  echo "$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info") $(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info") $(awk '/Height:/ { print $2 }' <<<"$info")"
}
# Key 1: row 0, column 0; its thumbnail from (45, 70) of the panel.
key1_blue() {
  local x y h
  read -r x y h < <(origin "$1")
  shot probe && is_blue $(pixel probe $((x + 60)) $((y + h - 240 + 80)))
}
performance_shown() {
  local w
  w=$(xwininfo -root -children 2>/dev/null | awk '/ 1280x1024\+0\+0 / { print $1; exit }')
  [ -n "$w" ] && xwininfo -id "$w" | grep -q IsViewable
}
blue_on_screen() { shot performance && is_blue $(pixel performance 640 512); }
# Keys go to the window under the pointer.
point_at() {
  local x y h
  read -r x y h < <(origin "$1")
  xdotool mousemove $((x + 40)) $((y + 40))
  sleep 0.3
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
point_at "$editor"
xdotool key alt+f
sleep 0.5
xdotool key a
dialog_title="Open Movie Files (.AVI)"  # the run is in English (LANGUAGE=en)
if wait_for '[ -n "$(window_named "$dialog_title")" ]' 10; then
  point_at "$(window_named "$dialog_title")"
  shot dialog
  xdotool type --delay 20 "$video"
  xdotool key Return
else
  fail "no clip dialog"
fi

step "the question, answered Prepare"
if wait_for '[ -n "$(window_named "Prepare videos")" ]' 10; then
  point_at "$(window_named "Prepare videos")"
  shot question
  xdotool key Return
  wait_for '[ -z "$(window_named "Prepare videos")" ]' 10 || fail "Return left the question open"
else
  fail "no question about preparing"
fi

step "the copy's thumbnail on key 1"
editor=$(window_named "$title - ")
[ -n "$editor" ] || editor=$(window_named "$title")
wait_for 'key1_blue "$(window_named "$title")" || key1_blue "$editor"' 8 || fail "key 1 shows no blue thumbnail"
shot editor
ls "$XDG_DATA_HOME/velvamix/clips/"holiday-*.avi >/dev/null 2>&1 || fail "no copy in the folder of prepared clips"

step "Alt+M and key 1 show the picture full screen"
point_at "$editor"
xdotool key alt+m
wait_for performance_shown 10 || fail "no full-screen window after Alt+M"
xdotool mousemove 640 512
xdotool keydown 1
wait_for blue_on_screen 10 || fail "no blue picture while 1 is held"
xdotool keyup 1
kill "$pid" 2>/dev/null
wait_for '! kill -0 "$pid"' 5 || kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; screenshots in $shots" >&2
  exit 1
fi
echo "all checks passed; screenshots in $shots"
