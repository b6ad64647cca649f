#!/usr/bin/env bash
# Real drags under a real window manager (openbox), as on a desktop:
#  1. a file dragged from another program (drag_source) onto a chosen key of
#     the panel, with F2 pressed on the way to show bank 2: the editor takes
#     the keyboard, the clip lands on that key of bank 2 and the title gains
#     the edited mark; Ctrl+Z takes the clip off again and the mark with it;
#  2. a thumbnail dragged in the editor, with F2 pressed during the drag: the
#     bank changes and the drop acts on the bank shown (the drag holds a key,
#     not a clip, so bank 2's clip of that key moves);
# and the keymap saved with side button 2 says the same.
#
#   drags_openbox.sh VELVAMIX VELVAMIX_TOOL DRAG_SOURCE FFMPEG SHOT_DIR   (on an X display)
#
# Exits 77 (skipped) when openbox is missing or cannot manage the display.
set -uo pipefail

velvamix=$1
tool=$2
drag_source=$3
ffmpeg=$4
shots=$5
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
use_x11

# A desktop's focus: new windows and a click in a window take it.
cat >"$shots/openbox-rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
EOF
wm=
pid=
source_pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$source_pid" ] && kill "$source_pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT
start_openbox "$shots/openbox-rc.xml"

step "fixture: a red clip on F1's Q, a green one on F2's Q, a blue one to drop"
clips="$shots/clips"
rm -rf "$clips"
mkdir -p "$clips"
for colour in red lime blue; do
  "$ffmpeg" -nostdin -loglevel error -y -f lavfi -i "color=$colour:size=320x240:rate=10:duration=0.5" \
    -c:v mjpeg -pix_fmt yuvj420p "$clips/$colour.avi" || { fail "ffmpeg could not make $colour.avi"; report; }
done
keymap="$clips/drags.kmp"
"$tool" keymap make "$keymap" --at 0:Q "$clips/red.avi" --at 1:Q "$clips/lime.avi" >/dev/null ||
  { fail "no keymap made"; report; }

# Under a window manager the windows are children of its frames: found by name.
title="VelvamixFree ver.0.92 - drags.kmp"
window_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
focused_title() { xdotool getwindowfocus getwindowname 2>/dev/null; }

step "start the editor and the drag source under openbox"
"$velvamix" "$keymap" &
pid=$!
wait_for '[ -n "$(window_titled "$title")" ]' 20 || { fail "no editor window titled \"$title\""; report; }
editor=$(window_titled "$title")
"$drag_source" "$clips/blue.avi" >"$shots/drag_source.log" 2>&1 &
source_pid=$!
wait_for '[ -n "$(window_titled "drag source")" ]' 20 || { fail "no drag source window"; report; }
source_window=$(window_titled "drag source")
# The editor is placed by openbox: its panel's corner, found once (nothing
# here moves it).
read -r px py < <(panel_origin "$editor")
[ -n "$py" ] || { fail "no geometry of the editor"; report; }

# Root coordinates of the middle of panel key $1 (0..39).
key_point() { echo $((px + 44 + 35 * ($1 % 10) + 16)) $((py + 69 + 32 * ($1 / 10) + 12)); }
# "r g b" of the middle of key $2's thumbnail in screenshot $1.
key_colour() { pixel "$1" $((px + 44 + 35 * ($2 % 10) + 16)) $((py + 69 + 32 * ($2 / 10) + 12)); }
# Whether a fresh screenshot $1 shows key $2 in colour $3 (red, lime, blue
# or empty: the skin's dark key).
key_shows() {
  local r g b
  shot "$1"
  read -r r g b < <(key_colour "$1" "$2")
  case $3 in
    red) [ "$r" -gt 200 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ] ;;
    lime) [ "$g" -gt 200 ] && [ "$r" -lt 60 ] && [ "$b" -lt 60 ] ;;
    blue) [ "$b" -gt 200 ] && [ "$r" -lt 60 ] && [ "$g" -lt 60 ] ;;
    empty) [ "$r" -lt 60 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ] ;;
  esac
}
Q=10 W=11 E=12
# The pointer off the panel, where no key's tooltip can cover a key looked at.
away_from_panel() { xdotool mousemove 5 5; }

step "F1 shows the red clip on Q"
key_shows start $Q red || fail "F1's Q does not show the red clip"

step "drag the blue clip from the drag source onto E, pressing F2 on the way"
# The source has the focus, as a file manager has when a drag leaves it.
xdotool windowactivate --sync "$source_window" 2>/dev/null
wait_for '[ "$(focused_title)" = "drag source" ]' 10 || fail "the drag source did not take the focus"
read -r sx sy w h < <(geometry "$source_window")
xdotool mousemove $((sx + w / 2)) $((sy + h / 2))
sleep 0.2
xdotool mousedown 1
# Qt starts a drag after a few pixels of movement; then on over the panel.
for i in 1 2 3 4 5; do
  xdotool mousemove_relative 4 4
  sleep 0.1
done
read -r ex ey < <(key_point $E)
xdotool mousemove "$ex" "$ey"
# Over the editor: it takes the keys (the focus), and says it takes the files.
wait_for 'xdotool mousemove $((ex + 1)) "$ey" mousemove "$ex" "$ey"; [ "$(focused_title)" = "$title" ]' 10 ||
  fail "the editor did not take the focus while the files were over it (focus: $(focused_title))"
wait_for 'grep -q "^over: copy" "$shots/drag_source.log"' 10 || fail "the editor did not take the dragged files"
xdotool key F2
wait_for 'key_shows during_file_drag $Q lime' 10 ||
  fail "F2 during the drag from another program did not show bank 2"
xdotool mousemove "$ex" "$ey"
sleep 0.3
xdotool mouseup 1
away_from_panel
wait_for 'grep -q "^drag: copy" "$shots/drag_source.log"' 10 || fail "the drop was not taken: $(cat "$shots/drag_source.log")"
wait_for 'key_shows dropped $E blue' 10 || fail "F2's E does not show the dropped blue clip"
key_shows dropped $Q lime || fail "the drop changed F2's Q"
wait_for '[ "$(focused_title)" = "$title *" ]' 10 || fail "the title has no edited mark after the drop: $(focused_title)"

step "Ctrl+Z takes the dropped clip off again, and the edited mark with it"
xdotool key ctrl+z
wait_for 'key_shows undone $E empty' 10 || fail "Ctrl+Z left the dropped clip on F2's E"
key_shows undone $Q lime || fail "Ctrl+Z changed F2's Q"
wait_for '[ "$(focused_title)" = "$title" ]' 10 || fail "the title keeps an edited mark after the undo: $(focused_title)"

step "drag F1's Q thumbnail, press F2 during the drag, drop it on W"
xdotool key F1
wait_for 'key_shows bank1 $Q red' 10 || fail "F1 does not show the red clip on Q"
read -r qx qy < <(key_point $Q)
xdotool mousemove "$qx" "$qy"
sleep 0.2
xdotool mousedown 1
xdotool mousemove_relative 6 4
sleep 0.2
xdotool key F2
# Bank 2 is shown: its own clip of Q, the key the drag holds.
wait_for 'key_shows during_thumbnail_drag $Q lime' 10 || fail "F2 during the thumbnail drag did not show bank 2"
read -r wx wy < <(key_point $W)
xdotool mousemove "$wx" "$wy"
sleep 0.3
xdotool mouseup 1
away_from_panel
wait_for 'key_shows moved $W lime' 10 || fail "F2's W does not show the green clip after the drop"
key_shows moved $Q empty || fail "F2's Q still shows a clip after the drop"
xdotool key F1
wait_for 'key_shows bank1_after $Q red' 10 || fail "the drop in bank 2 changed F1's Q"

step "save with side button 2: the file has the same keys"
saved="$shots/saved.kmp"
rm -f "$saved"
xdotool mousemove $((px + 596)) $((py + 17 + 22 + 7)) click 1
if wait_for '[ -n "$(window_titled "Save Keymap")" ]' 10; then
  xdotool type --delay 5 "$saved"
  xdotool key Return
else
  fail "no save dialog"
fi
wait_for '[ -s "$saved" ]' 10 || fail "no keymap saved at $saved"
"$tool" keymap show "$saved" >"$shots/saved.txt" 2>&1
# The dropped clip was undone: none on F2's E.
printf '0 10 %s\n1 11 %s\n' "$clips/red.avi" "$clips/lime.avi" >"$shots/expected.txt"
diff -u "$shots/expected.txt" <(sort "$shots/saved.txt") >&2 ||
  fail "the saved keymap is not red on F1's Q and green on F2's W alone"

step "File > Exit ends the program with exit code 0"
wait_for '[ "$(focused_title)" = "VelvamixFree ver.0.92 - saved.kmp" ]' 10 ||
  fail "the editor does not have the focus, or the save did not clear the mark: $(focused_title)"
exit_from_file_menu
pid=

report
