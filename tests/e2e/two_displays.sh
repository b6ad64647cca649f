#!/usr/bin/env bash
# Velvamix on two displays, as a performer with a projector beside the laptop
# would use it: Xorg with the dummy driver and two outputs (1024x768, and
# 1280x720 to its right), the program started with --output 2. Holding Q
# must show the red clip on output 2 (whole pixels: 960x720, centred), and
# the monitor on output 1, where the editor was, the same picture at 640x480
# with the clip named.
#
#   two_displays.sh VELVAMIX VELVAMIX_TOOL WORK_DIR DISPLAY_NUMBER   (as root)
set -uo pipefail

velvamix=$1
tool=$2
work=$3
number=$4
rm -rf "$work"
mkdir -p "$work/config"

shots=$work
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

cat >"$work/xorg.conf" <<'CONF'
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3200 1200
  EndSubSection
EndSection
CONF

export DISPLAY=:$number
Xorg "$DISPLAY" -config "$work/xorg.conf" -noreset -nolisten tcp -logfile "$work/xorg.log" >/dev/null 2>&1 &
xorg=$!
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  kill "$xorg" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
wait_for 'xrandr --current' 10 || { echo "FAIL: Xorg did not start on $DISPLAY" >&2; exit 1; }
xrandr --addmode DUMMY1 1280x720
xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 --output DUMMY1 --mode 1280x720 --pos 1024x0 ||
  { echo "FAIL: no second output" >&2; exit 1; }
# SDL reads the outputs without asking the server to look again; until some
# client has, the new layout is not what it sees.
xrandr >/dev/null

# A red clip on key Q of bank F1.
ffmpeg -loglevel error -y -f lavfi -i color=c=red:size=320x240:rate=25 -frames:v 25 -c:v mjpeg -q:v 2 \
  -pix_fmt yuvj420p "$work/red.avi"
"$tool" keymap make "$work/red.kmp" --at 0:Q "$work/red.avi" >/dev/null || { echo "FAIL: no keymap" >&2; exit 1; }

is_red() { [ "$1" -gt 200 ] && [ "$2" -lt 60 ] && [ "$3" -lt 60 ]; }
is_black() { [ "$1" -lt 8 ] && [ "$2" -lt 8 ] && [ "$3" -lt 8 ]; }
expect_red() {  # shot x y what
  local p
  p=$(pixel "$1" "$2" "$3")
  is_red $p || fail "$4 at ($2,$3) is not red (got $p)"
}
expect_not_red() {
  local p
  p=$(pixel "$1" "$2" "$3")
  is_red $p && fail "$4 at ($2,$3) is red"
}
expect_black() {
  local p
  p=$(pixel "$1" "$2" "$3")
  is_black $p || fail "$4 at ($2,$3) is not black (got $p)"
}

step "start on output 1 with --output 2"
use_x11
export XDG_CONFIG_HOME=$work/config
"$velvamix" --output 2 "$work/red.kmp" 2>"$work/stderr" &
pid=$!
title="VelvamixFree ver.0.92 - red.kmp"
wait_for '[ -n "$(window_starting "$title")" ]' 20 || { echo "FAIL: no editor" >&2; exit 1; }
editor=$(window_starting "$title")
read -r ex ey _ _ < <(geometry "$editor")
[ "$ex" -lt 1024 ] || fail "the editor is not on output 1 (x $ex)"
# Away from the corner, so that the monitor shows it takes the editor's place.
xdotool windowmove "$editor" 60 200
wait_for '[ "$(geometry "$editor" | cut -d" " -f1-2)" = "60 200" ]' 5 || fail "the editor did not move"
read -r ex ey _ _ < <(geometry "$editor")

step "Alt+M: the performance on output 2, the monitor on output 1"
xdotool mousemove $((ex + 300)) $((ey + 150))
sleep 0.3
xdotool key alt+m
wait_for '[ -n "$(window_starting "Velvamix monitor")" ]' 10 || fail "no monitor window"
# Keys go to the window under the pointer: the performance's.
xdotool mousemove 1664 360
sleep 0.3
hold_until q 'shot both && is_red $(pixel both 1664 360)' 
sleep 0.5
shot both

# Output 2: 1280x720 at (1024,0); whole pixels x3 = 960x720 from x 1024+160.
expect_red both 1184 0 "output 2, picture's top left"
expect_red both 2143 719 "output 2, picture's bottom right"
expect_black both 1183 360 "output 2, left of the picture"
expect_black both 2144 360 "output 2, right of the picture"
# Output 1: the monitor at the top left, the picture 640x480.
monitor=$(window_starting "Velvamix monitor")
read -r mx my _ _ < <(geometry "$monitor")
[ "$mx" -lt 1024 ] || fail "the monitor is not on output 1 (x $mx)"
[ "$mx $my" = "60 200" ] || fail "the monitor is not where the editor was (at $mx,$my, not 60,200)"
expect_red both "$mx" "$my" "monitor, picture's top left"
expect_red both $((mx + 639)) $((my + 479)) "monitor, picture's bottom right"
expect_not_red both $((mx + 640)) $((my + 240)) "monitor, right of the picture"
expect_not_red both $((mx + 320)) $((my + 480)) "monitor, below the picture"
name=$(xprop -id "$monitor" WM_NAME 2>/dev/null)
case "$name" in
  *red.avi*) ;;
  *) fail "the monitor's state does not name the clip: $name" ;;
esac
xdotool keyup q

step "Alt+F4 ends the performance, closes the monitor and reports"
xdotool key alt+F4
wait_for '[ -n "$(window_starting "$title")" ]' 10 || fail "the editor did not come back"
wait_for '[ -z "$(window_starting "Velvamix monitor")" ]' 5 || fail "the monitor stayed open"
grep -qE 'performance: [0-9]+ frames, [0-9]+ late, longest tick [0-9.]+ ms' "$work/stderr" ||
  fail "no performance line on the standard error: $(cat "$work/stderr")"
kill "$pid"
wait "$pid" 2>/dev/null
pid=

report
