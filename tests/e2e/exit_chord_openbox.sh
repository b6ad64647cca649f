#!/usr/bin/env bash
# Leaves a performance with Alt+F4 under a real window manager (openbox),
# as on a desktop: the program receives Alt's key-down, openbox takes F4 and
# closes the window, and Alt's key-up goes to whatever has the focus next.
# The next performance must start without Alt's difference blend, while the
# clip that was still held when the performance ended plays on.
#
#   exit_chord_openbox.sh VELVAMIX DEMO_KMP SHOT_DIR   (on an X display)
#
# Exits 77 (skipped) when openbox is missing or cannot manage the display.
set -uo pipefail

velvamix=$1
keymap=$2
shots=$3
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
use_x11

# The takes go to the test's own data folder, never a user's.
[ -n "${XDG_DATA_HOME:-}" ] || { echo "XDG_DATA_HOME must name the test's own folder" >&2; exit 1; }
takes="$XDG_DATA_HOME/velvamix/takes"
rm -rf "$takes"

pid=
wm=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT
start_openbox

# Under a window manager the program's windows are children of its frames,
# so they are found by name anywhere in the tree.
title="VelvamixFree ver.0.92 - demo.kmp"
editor_window() { xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1; }
focused_is_editor() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$title" ]; }
# The performance is the focused window covering the whole screen.
performance_focused() { xdotool getwindowfocus getwindowgeometry 2>/dev/null | grep -q 'Geometry: 1280x1024'; }

# The lines of take file $1 before its first key record: the state it began in.
start_lines() { awk '/^[0-9]+ (down|up) / { exit } { print }' "$1"; }
# The key records of take file $1.
key_lines() { grep -E '^[0-9]+ (down|up) ' "$1"; }
take_count() { ls "$takes"/*.take 2>/dev/null | wc -l; }

# Alt held as a performer holds it, F4 struck, then Alt let go once the
# editor is back: openbox closes the window between Alt's key-down and up.
close_with_alt_f4() {
  xdotool keydown alt
  sleep 0.4
  xdotool key F4
  wait_for '[ -n "$(editor_window)" ]' 10 || fail "$1: the editor did not come back after Alt+F4"
  xdotool keyup alt
}

enter_performance() {
  wait_for focused_is_editor 10 || fail "$1: the editor does not have the focus"
  xdotool key alt+m
  wait_for performance_focused 10 || fail "$1: no focused full-screen performance after Alt+M"
}

step "start with the demo keymap under openbox"
"$velvamix" "$keymap" &
pid=$!
wait_for '[ -n "$(editor_window)" ]' 20 || { fail "no editor window titled \"$title\""; report; }
shot editor

step "Alt+M, hold Q, leave with Alt+F4 through openbox while Q is held"
enter_performance "first performance"
hold_until q 'blue_on_screen 42 $((32 + 120 * 4))' || fail "first performance: no blue picture while Q is held"
shot performance_q_held
close_with_alt_f4 "first performance"
xdotool keyup q
shot editor_again
wait_for '[ "$(take_count)" -eq 1 ]' 10 || fail "the first performance left no take"

first=$(ls "$takes"/*.take 2>/dev/null | sort | head -n 1)
if [ -n "$first" ]; then
  # The chord as a desktop delivers it: Alt's key-down arrived, its key-up
  # and F4 never did (openbox took F4 and closed the window).
  key_lines "$first" | tail -n 1 | grep -qx '[0-9]* down LMENU' ||
    fail "the first take does not end on Alt's key-down: $(key_lines "$first" | tr '\n' ' ')"
  key_lines "$first" | grep -q ' F4$' && fail "F4 reached the program: the close did not come from openbox"
fi

step "enter again, play W, leave again"
enter_performance "second performance"
# Q's layer was listed when the first performance ended: it plays on.
wait_for 'blue_on_screen 42 $((32 + 120 * 4))' 10 || fail "second performance: the clip Q left playing does not show"
shot performance_again
sleep 0.5
xdotool keydown w
sleep 0.3
xdotool keyup w
close_with_alt_f4 "second performance"
wait_for '[ "$(take_count)" -eq 2 ]' 10 || fail "the second performance left no take"

second=$(ls "$takes"/*.take 2>/dev/null | sort | sed -n 2p)
if [ -n "$second" ]; then
  start_lines "$second" | grep -v '^clip ' >"$shots/second_take_start.txt"
  grep -qx 'blend difference' "$shots/second_take_start.txt" &&
    fail "the second take starts with Alt's difference blend held: $(tr '\n' ' ' <"$shots/second_take_start.txt")"
  grep -qx 'blend selfkey' "$shots/second_take_start.txt" || fail "the second take does not start in the default blend"
  grep -qE '^layer Q ' "$shots/second_take_start.txt" || fail "the clip held at the first Alt+F4 did not carry over"
  grep -qE '^effects ' "$shots/second_take_start.txt" && fail "the second take starts with effects held"
fi

step "File > Exit ends the program with exit code 0"
wait_for focused_is_editor 10 || fail "the editor does not have the focus for File > Exit"
exit_from_file_menu
pid=

report
