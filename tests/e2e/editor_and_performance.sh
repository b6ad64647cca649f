#!/usr/bin/env bash
# Starts Velvamix on the demo keymap and plays it as a user would:
# the editor with its thumbnails and title, Alt+M into the performance, a
# held clip key on the screen, Alt+F4 back to the editor, the About box, and
# File > Exit with exit code 0.
#
#   editor_and_performance.sh VELVAMIX DEMO_KMP SHOT_DIR   (on an X display)
set -uo pipefail

velvamix=$1
keymap=$2
shots=$3
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
use_x11

is_grey() {  # r g b: the panel's artwork has no colour
  local max=$1 min=$1
  for v in "$2" "$3"; do
    [ "$v" -gt "$max" ] && max=$v
    [ "$v" -lt "$min" ] && min=$v
  done
  [ $((max - min)) -le 12 ]
}

# Checks the editor's panel: the thumbnail of key Q (blue shapes) is blue,
# empty key 5 is the grey artwork.
check_panel() {
  local name=$1 window=$2 px py
  read -r px py < <(panel_origin "$window")
  shot "$name"
  # Key Q: row 1, column 0, thumbnail from (45, 102); its left edge is
  # background only.
  local q
  q=$(pixel "$name" $((px + 47)) $((py + 110)))
  is_blue $q || fail "$name: key Q shows no blue thumbnail (got $q)"
  local empty
  empty=$(pixel "$name" $((px + 44 + 35 * 4 + 15)) $((py + 69 + 12)))
  is_grey $empty || fail "$name: empty key 5 is not the bare panel (got $empty)"
}

# Whether key Q of the editor's panel shows its blue thumbnail yet.
thumbnails_shown() {
  local px py
  read -r px py < <(panel_origin "$1")
  shot probe && is_blue $(pixel probe $((px + 47)) $((py + 110)))
}

title="VelvamixFree ver.0.92 - demo.kmp"

step "start with the demo keymap"
# Its error output is kept to read and still shown.
rm -f "$shots/stderr.txt"
"$velvamix" "$keymap" 2> >(tee "$shots/stderr.txt" >&2) &
pid=$!
if ! wait_for '[ -n "$(window_named "$title")" ]' 20; then
  fail "no editor window titled \"$title\""
  xwininfo -root -children >&2
  kill "$pid"
  exit 1
fi
editor=$(window_named "$title")
# The thumbnails are built once the keymap is in.
wait_for 'thumbnails_shown "$editor"' 10
check_panel editor "$editor"

step "Alt+M enters the performance"
read -r px py < <(panel_origin "$editor")
xdotool mousemove $((px + 300)) $((py + 150))
sleep 0.2
xdotool key alt+m
wait_for '[ -z "$(window_named "$title")" ]' 10 || fail "the editor window stayed after Alt+M"
wait_for performance_shown 10 || fail "no full-screen window after Alt+M"
# GL under Xvfb is a software rasteriser (or missing): the program's own
# software path draws, not SDL's GL renderer.
wait_for 'grep -q "performance on the" "$shots/stderr.txt"' 5
grep -q "^velvamix: performance on the software renderer" "$shots/stderr.txt" ||
  fail "the performance is not on the software renderer: $(grep "performance on the" "$shots/stderr.txt")"

step "holding Q shows the blue-shapes clip full screen"
xdotool mousemove 640 512
# The clip fills the screen scaled by 4 (1280x960, centred): clip x 10 is
# background in every frame.
hold_until q 'blue_on_screen 42 $((32 + 120 * 4))'
xdotool keyup q
p=$(pixel performance 42 $((32 + 120 * 4)))
is_blue $p || fail "performance: no blue picture while Q is held (got $p)"
p=$(pixel performance 42 $((32 + 200 * 4)))
is_blue $p || fail "performance: no blue picture low on the screen (got $p)"

step "Alt+F4 returns to the editor"
xdotool key alt+F4
if wait_for '[ -n "$(window_named "$title")" ]' 10; then
  editor=$(window_named "$title")
  wait_for 'thumbnails_shown "$editor"' 10
  check_panel editor_again "$editor"
else
  fail "the editor did not come back after Alt+F4"
fi

step "Alt+? opens the About box and Escape closes it"
read -r px py < <(panel_origin "$editor")
xdotool mousemove $((px + 300)) $((py + 150))
sleep 0.2
xdotool key alt+question
if wait_for '[ -n "$(window_named "Version Info.")" ]' 5; then
  shot about
  about=$(window_named "Version Info.")
  xdotool mousemove --window "$about" 20 20
  xdotool key Escape
  wait_for '[ -z "$(window_named "Version Info.")" ]' 5 || fail "Escape left the About box open"
else
  fail "Alt+? showed no About box"
fi

step "File > Exit ends the program with exit code 0"
xdotool mousemove $((px + 300)) $((py + 150))
sleep 0.2
exit_from_file_menu

report
