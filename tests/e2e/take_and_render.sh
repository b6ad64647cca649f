#!/usr/bin/env bash
# Plays the demo keymap with real keys, comes back to the editor, checks that
# the AUTOPILOT box names the new take, renders it from File's menu to an
# .mkv, and finds the played clip's blue in the video's frames.
#
#   take_and_render.sh VELVAMIX DEMO_KMP PANEL_SHOT SHOT_DIR   (on an X display)
set -uo pipefail

velvamix=$1
keymap=$2
panel_shot=$3
shots=$4
rm -rf "$shots"
mkdir -p "$shots"
export XDG_DATA_HOME="$shots/data"
takes="$XDG_DATA_HOME/velvamix/takes"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
use_x11

# The AUTOPILOT box (336..486 x 35..51 of the panel) of screenshot $1 into $2.
crop_box() {
  local px py
  read -r px py < <(panel_origin "$editor")
  convert "$shots/$1.png" -crop 151x17+$((px + 336))+$((py + 35)) +repage "$shots/$2.png"
}

title="VelvamixFree ver.0.92 - demo.kmp"

step "start with the demo keymap and no takes"
"$velvamix" "$keymap" &
pid=$!
if ! wait_for '[ -n "$(window_named "$title")" ]' 20; then
  fail "no editor window titled \"$title\""
  kill "$pid"
  exit 1
fi
editor=$(window_named "$title")
sleep 1
shot before
crop_box before box_before

step "perform: hold Q for a second"
point_at "$editor"
xdotool key alt+m
wait_for performance_shown 10 || fail "no full-screen window after Alt+M"
xdotool mousemove 640 512
sleep 0.5
# The clip's left edge is its blue background: picture (10, 120), four
# screen pixels a picture pixel, 32 rows of black above.
hold_until q "blue_on_screen 42 514" || fail "no blue picture while Q is held"
sleep 1
xdotool keyup q
sleep 0.3
xdotool key alt+F4
wait_for '[ -n "$(window_named "$title")" ]' 10 || fail "the editor did not come back after Alt+F4"
editor=$(window_named "$title")

step "the take is kept, and the AUTOPILOT box names it"
wait_for 'ls "$takes"/*_demo.take' 10 || fail "no take in $takes"
take=$(ls "$takes"/*_demo.take 2>/dev/null | head -1)
grep -q "^[0-9]* down 0x10$\|^[0-9]* down Q$" "$take" || fail "the take has no Q down: $(cat "$take")"
sleep 0.5
shot after
crop_box after box_after
QT_QPA_PLATFORM=offscreen "$panel_shot" "$shots/expected_panel.png" --takes "$takes" >/dev/null 2>&1
convert "$shots/expected_panel.png" -crop 151x17+336+35 +repage "$shots/box_expected.png"
same=$(compare -metric AE "$shots/box_after.png" "$shots/box_expected.png" null: 2>&1)
[ "$same" = "0" ] || fail "the AUTOPILOT box is not the new take's ($same pixels differ; see box_after.png)"
changed=$(compare -metric AE "$shots/box_before.png" "$shots/box_after.png" null: 2>&1)
[ "$changed" != "0" ] || fail "the AUTOPILOT box did not change after the performance"

step "File > Render take to video..., 60 frames a second, into an .mkv"
video="$shots/take.mkv"
point_at "$editor"
xdotool key alt+f
sleep 0.5
xdotool key r
if wait_for '[ -n "$(window_named "Render take")" ]' 5; then
  point_at "$(window_named "Render take")"
  xdotool key Return
else
  fail "no frame-rate list"
fi
if wait_for '[ -n "$(window_named "Render take to video")" ]' 5; then
  point_at "$(window_named "Render take to video")"
  xdotool key ctrl+a
  xdotool type --delay 5 "$video"
  xdotool key Return
else
  fail "no save dialog"
fi
wait_for '[ -s "$video" ]' 30 || fail "no video written at $video"

step "the render says it is done; OK closes the message"
# The progress dialog goes first; the message has the same caption.
sleep 1.5
done_box=$(window_named "Render take")
[ -n "$done_box" ] || fail "no message that the render is done"
shot rendered
if [ -n "$done_box" ]; then
  point_at "$done_box"
  xdotool key Return
  wait_for '[ -z "$(window_named "Render take")" ]' 5 || fail "the message stayed after OK"
fi

step "the video shows the blue-shapes clip"
# Its left edge is background in every frame of the clip.
blue=$(ffmpeg -v error -i "$video" -vf "crop=1:1:10:120,format=rgb24" -f rawvideo - 2>/dev/null | od -An -tu1 -v -w3 |
  awk '$3 > 150 && $1 < 90 && $2 < 90 { n++ } END { print n + 0 }')
[ "$blue" -ge 30 ] || fail "the video has $blue blue frames, wanted about 60"
frames=$(ffmpeg -v error -i "$video" -f null - -progress pipe:1 2>/dev/null | awk -F= '/^frame=/ { f = $2 } END { print f }')
echo "video: $frames frames, $blue with the clip"

step "File > Exit"
point_at "$editor"
exit_from_file_menu
[ -f "$take" ] || fail "the take went away"

report
