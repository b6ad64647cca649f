#!/usr/bin/env bash
# The editor's help as a newcomer meets it under a window manager (openbox):
# the "?" button opens the key guide, a second click raises the same window,
# the window manager's close keeps its place, and Help > Key Guide... opens
# it there again. Resting on a key and on Motion! shows their tooltips (the
# screenshots show them; their texts are checked by the unit tests).
#
#   key_guide_openbox.sh VELVAMIX DEMO_KMP SHOT_DIR   (on an X display, English)
#
# Exits 77 (skipped) when openbox is missing or cannot manage the display.
set -uo pipefail

velvamix=$1
keymap=$2
shots=$3
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
use_x11

# The settings go to the test's own folder, never a user's.
[ -n "${XDG_CONFIG_HOME:-}" ] || { echo "XDG_CONFIG_HOME must name the test's own folder" >&2; exit 1; }
settings="$XDG_CONFIG_HOME/velvamix/velvamix.ini"
rm -f "$settings"

pid=
wm=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT
start_openbox

title="VelvamixFree ver.0.92 - demo.kmp"
editor_window() { xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1; }
guides() { xdotool search --onlyvisible --name '^Key Guide$' 2>/dev/null; }
guide_count() { guides | wc -l; }
focused_is() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }

step "start with the demo keymap under openbox"
"$velvamix" "$keymap" &
pid=$!
wait_for '[ -n "$(editor_window)" ]' 20 || { fail "no editor window titled \"$title\""; report; }
editor=$(editor_window)
read -r px py < <(panel_origin "$editor")

step "the ? button opens the key guide beside the editor"
xdotool mousemove $((px + 595)) $((py + 22)) click 1
wait_for '[ "$(guide_count)" -eq 1 ]' 10 || fail "no window titled \"Key Guide\" after a click on ?"
wait_for 'focused_is "Key Guide"' 5 || fail "the key guide did not come to the front"
shot key_guide
read -r ex ey ew eh < <(geometry "$editor")
read -r gx gy gw gh < <(geometry "$(guides | head -n 1)")
if [ -n "${gh:-}" ]; then
  (( gx >= ex + ew || gx + gw <= ex || gy >= ey + eh || gy + gh <= ey )) ||
    fail "the key guide ($gx $gy ${gw}x$gh) covers the editor ($ex $ey ${ew}x$eh)"
fi

step "the key at Q names its clip while the guide has the focus"
xdotool mousemove $((px + 40)) $((py + 90))
sleep 0.2
xdotool mousemove $((px + 50)) $((py + 112))
sleep 2
shot key_tooltip

step "a second click raises the one guide"
xdotool mousemove $((px + 595)) $((py + 22)) click 1
sleep 1
[ "$(guide_count)" -eq 1 ] || fail "$(guide_count) key guide windows after a second click"

step "closed through the window manager, it keeps its place"
guide=$(guides | head -n 1)
xdotool windowmove "$guide" 30 40
sleep 0.5
read -r mx my _ _ < <(geometry "$guide")
xdotool windowactivate "$guide"
wait_for 'focused_is "Key Guide"' 5 || fail "the key guide cannot take the focus"
xdotool key alt+F4
wait_for '[ "$(guide_count)" -eq 0 ]' 10 || fail "Alt+F4 did not close the key guide"
wait_for '[ -n "$(editor_window)" ]' 5 || fail "closing the key guide took the editor with it"

step "Help > Key Guide... opens it where it was"
xdotool windowactivate "$editor"
wait_for "focused_is \"$title\"" 5 || fail "the editor cannot take the focus"
xdotool key alt+h
sleep 0.5
xdotool key k
wait_for '[ "$(guide_count)" -eq 1 ]' 10 || fail "Help > Key Guide... opened no key guide"
read -r rx ry _ _ < <(geometry "$(guides | head -n 1)")
[ "${rx:-}" = "${mx:-}" ] && [ "${ry:-}" = "${my:-}" ] ||
  fail "the key guide opened at ${rx:-?} ${ry:-?}, not where it was closed (${mx:-?} ${my:-?})"
grep -q '^\[keyGuide\]' "$settings" 2>/dev/null || fail "the key guide's place is not in $settings"

step "Motion! tells how the performance ends"
xdotool windowactivate "$editor"
wait_for "focused_is \"$title\"" 5 || fail "the editor cannot take the focus"
read -r ex ey _ _ < <(geometry "$editor")
xdotool mousemove $((ex + 70)) $((ey + 8))
sleep 0.2
xdotool mousemove $((ex + 72)) $((ey + 9))
sleep 2
shot motion_tooltip

step "File > Exit ends the program with exit code 0, the guide with it"
xdotool windowactivate "$editor"
wait_for "focused_is \"$title\"" 5 || fail "the editor does not have the focus for File > Exit"
exit_from_file_menu
pid=

report
