#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Run through xvfb-run: real keys sent with xdotool reach the keymap with
# their DIK codes, the screen shows the mixed picture scaled up by a whole
# factor, centred on black, and Alt+F4 or the window system's close request
# (WM_DELETE_WINDOW, as a window manager sends it) ends the performance.
# usage: xvfb_perform.sh PERFORM_DEMO SEND_WM_DELETE OUTPUT_DIR
set -euo pipefail
demo=$1
send_wm_delete=$2
out=$3
mkdir -p "$out"
log=$out/keys.log
rm -f "$log" "$out"/*.png
export SDL_VIDEODRIVER=x11

fail() {
  echo "FAIL: $*" >&2
  echo "--- log:" >&2
  cat "$log" >&2 || true
  exit 1
}

# Waits until the log has a line matching $1 (up to ten seconds).
wait_for() {
  for _ in $(seq 100); do
    grep -q -- "$1" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no '$1' in the log"
}

# Starts the demo with the given options, holds Q (the colour bars) and
# checks the picture: black above and below (and beside, if any), and inside
# only the eight pure bar colours, each picture pixel a scale x scale block.
# Leaves the demo running as $pid.
check_picture() {
  local shot=$1
  shift
  rm -f "$log"
  "$demo" "$@" --log "$log" &
  pid=$!
  trap 'kill $pid 2>/dev/null || true' EXIT
  wait_for '^ready'
  read -r _ _ renderer _ screen _ mode _ _ < <(grep '^ready' "$log")
  width=${screen%x*}
  height=${screen#*x}
  scale=$(( width / 320 < height / 240 ? width / 320 : height / 240 ))
  left=$(( (width - 320 * scale) / 2 ))
  top=$(( (height - 240 * scale) / 2 ))
  echo "$*: screen ${width}x${height}, mode $mode, renderer $renderer, scale $scale at ($left,$top)"

  # Without a window manager keys go to the window under the pointer.
  xdotool mousemove $(( width / 2 )) $(( height / 2 ))
  sleep 0.2
  xdotool keydown q
  wait_for '^keyDown 0x10$'
  wait_for 'layers 0x10 effects'
  sleep 0.3
  import -window root "$out/$shot.png"
  xdotool keyup q
  wait_for '^keyUp 0x10$'

  pixel() { convert "$out/$shot.png" -format "%[hex:p{$1,$2}]" info:; }
  for point in "$(( width / 2 )) $(( top - 1 ))" "$(( width / 2 )) $(( top + 240 * scale ))"; do
    if [ "$top" -gt 0 ]; then
      [ "$(pixel $point)" = "000000" ] || fail "$*: not black outside the picture at $point: $(pixel $point)"
    fi
  done
  if [ "$left" -gt 0 ]; then
    [ "$(pixel $(( left - 1 )) $(( height / 2 )))" = "000000" ] || fail "$*: not black left of the picture"
  fi
  convert "$out/$shot.png" -crop "$(( 320 * scale ))x$(( 240 * scale ))+$left+$top" +repage "$out/$shot-picture.png"
  convert "$out/$shot-picture.png" -sample "320x240!" -sample "$(( 320 * scale ))x$(( 240 * scale ))!" "$out/$shot-resampled.png"
  differing=$(compare -metric AE "$out/$shot-picture.png" "$out/$shot-resampled.png" null: 2>&1 || true)
  [ "$differing" = "0" ] || fail "$*: the picture is not made of ${scale}x${scale} blocks ($differing pixels differ)"
  colours=$(convert "$out/$shot-picture.png" -unique-colors txt:- | tail -n +2 | awk '{print $3}' | sort -u)
  count=$(echo "$colours" | wc -l)
  [ "$count" -ge 6 ] || fail "$*: only $count colours in the bars: $colours"
  echo "$colours" | grep -vqE '^#(00|FF)(00|FF)(00|FF)$' && fail "$*: a colour that is not a bar colour: $colours"
  return 0
}

# Ends the demo started by check_picture.
stop_demo() {
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  trap - EXIT
}

# GL under Xvfb is a software rasteriser, which the program passes over for
# its own software path; named, the GL renderer is still used. Once in RGB555
# too.
check_picture default
[ "$renderer" = software ] || fail "the default on a software GL is the $renderer renderer"
stop_demo
SDL_RENDER_DRIVER=opengl check_picture opengl
[ "$renderer" = opengl ] || fail "SDL_RENDER_DRIVER=opengl gave the $renderer renderer"
stop_demo
SDL_RENDER_DRIVER=opengl check_picture opengl555 --rgb555
stop_demo
check_picture bars --software

# Extended keys carry their 0x80 bit; left and right modifiers are apart.
xdotool key Next
wait_for '^keyUp 0xD1$'
xdotool key Control_R
wait_for '^keyUp 0x9D$'
xdotool key Control_L
wait_for '^keyUp 0x1D$'

# Caps Lock: one down and one up per press, whatever the lock light does.
xdotool key Caps_Lock
wait_for '^keyUp 0x3A$'
xdotool key Caps_Lock
sleep 0.5
[ "$(grep -c '^keyDown 0x3A$' "$log")" = 2 ] || fail "Caps Lock downs: $(grep -c '^keyDown 0x3A$' "$log")"
[ "$(grep -c '^keyUp 0x3A$' "$log")" = 2 ] || fail "Caps Lock ups: $(grep -c '^keyUp 0x3A$' "$log")"

# Alt+F4 closes the window; the performance ends and the program with it.
xdotool keydown alt keydown F4
for _ in $(seq 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
xdotool keyup F4 keyup alt || true
if kill -0 $pid 2>/dev/null; then fail "Alt+F4 did not close the window"; fi
trap - EXIT
wait $pid || fail "perform_demo exited with $?"
grep -q '^closed$' "$log" || fail "no orderly close"

# The close request a window manager would send (WM_DELETE_WINDOW).
rm -f "$log"
"$demo" --software --log "$log" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wait_for '^ready'
read -r _ _ _ _ _ _ _ _ xwindow _ < <(grep '^ready' "$log")
"$send_wm_delete" "$xwindow" || fail "could not send WM_DELETE_WINDOW to $xwindow"
for _ in $(seq 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then fail "WM_DELETE_WINDOW did not close the window"; fi
trap - EXIT
wait $pid || fail "perform_demo exited with $?"
grep -q '^closed$' "$log" || fail "no orderly close after WM_DELETE_WINDOW"
echo "PASS"
