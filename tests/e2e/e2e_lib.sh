# Helpers of the end-to-end scripts, sourced by each: failures are counted in
# $failures, screenshots go to $shots (set by the script).

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() { echo "== $*"; }

# Polls (every 0.1 s) until the command $1 succeeds, for at most $2 seconds
# of wall time: a slow probe (a screenshot on a loaded machine) shortens the
# number of tries, never stretches the wait.
wait_for() {
  local deadline=$(( $(date +%s%N) / 1000000 + ${2:-10} * 1000 ))
  while :; do
    if eval "$1" >/dev/null 2>&1; then return 0; fi
    (( $(date +%s%N) / 1000000 < deadline )) || return 1
    sleep 0.1
  done
}

# The program and Qt on the X display, with SDL's own choice of renderer.
use_x11() {
  export QT_QPA_PLATFORM=xcb SDL_VIDEODRIVER=x11
  unset SDL_RENDER_DRIVER
}

# The top-level window whose title is exactly $1, or nothing.
window_named() {
  xwininfo -root -children 2>/dev/null | awk -v name="\"$1\"" 'index($0, name) { print $1; exit }'
}

# The top-level window whose title starts with $1, or nothing.
window_starting() {
  xwininfo -root -children 2>/dev/null | awk -v name="\"$1" 'index($0, name) { print $1; exit }'
}

# "x y width height" of window $1's client area, x and y in root coordinates.
geometry() {
  local info
  # Without an id xwininfo would wait for a click on a window.
  [ -n "$1" ] || { echo "no window" >&2; return 1; }
  info=$(timeout 10 xwininfo -id "$1") || return 1
  echo "$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info") $(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info") \
$(awk '/Width:/ { print $2 }' <<<"$info") $(awk '/Height:/ { print $2 }' <<<"$info")"
}

# Top-left corner of the panel of editor window $1 in root coordinates: the
# panel is the bottom 240 rows of the client area, under the menu bar.
panel_origin() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  [ -n "$h" ] || return 1
  echo "$x $((y + h - 240))"
}

# Puts the pointer at ($2, $3) of window $1, its middle by default: without a
# window manager keys go to the window under the pointer.
point_at() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  [ -n "$h" ] || return 1
  xdotool mousemove $((x + ${2:-$((w / 2))})) $((y + ${3:-$((h / 2))}))
  sleep 0.3
}

# Alt+M from the editor window titled $title: the performance shows, the
# pointer on it ($1 names the step in failures).
enter_performance() {
  wait_for '[ -n "$(window_named "$title")" ]' 20 || { fail "$1: no editor window"; return 1; }
  sleep 0.5
  xdotool mousemove 300 150
  xdotool key alt+m
  wait_for '[ -z "$(window_named "$title")" ]' 10 || { fail "$1: no performance after Alt+M"; return 1; }
  sleep 0.5
  xdotool mousemove 640 512
}

# Whether a window covering the whole screen (the performance) is mapped.
performance_shown() {
  local w
  w=$(xwininfo -root -children 2>/dev/null | awk '/ 1280x1024\+0\+0 / { print $1; exit }')
  [ -n "$w" ] && xwininfo -id "$w" | grep -q IsViewable
}

shot() { import -window root "$shots/$1.png"; }

# "r g b" (0-255) of pixel x,y of a screenshot.
pixel() {
  convert "$shots/$1.png" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

is_blue() {  # r g b
  [ "$3" -gt 150 ] && [ "$1" -lt 90 ] && [ "$2" -lt 90 ]
}

# Holds key $1 until the command $2 succeeds. A press that came before the
# performance took the keyboard (seen on a loaded machine) is lost, so it is
# made again, three times in all.
hold_until() {
  local try
  for try in 1 2 3; do
    xdotool keydown "$1"
    wait_for "$2" 5 && return 0
    xdotool keyup "$1"
    sleep 0.2
  done
  return 1
}

# Whether the screen shows a blue picture at ($1, $2).
blue_on_screen() {
  shot performance && is_blue $(pixel performance "$1" "$2")
}

# File > Exit in the focused window: the program $pid must end with code 0.
exit_from_file_menu() {
  xdotool key alt+f
  sleep 0.5
  xdotool key x
  if wait_for '! kill -0 "$pid"' 10; then
    wait "$pid"
    local code=$?
    [ "$code" -eq 0 ] || fail "exit code $code"
  else
    fail "the program did not end after File > Exit"
    kill "$pid"
  fi
}

# Starts openbox with its own Alt+F4 and nothing else from a user's
# configuration, or with the configuration file $1; its pid goes to $wm.
# Ends the script with 77 (skipped) when openbox is missing or cannot manage
# the display. The caller kills $wm.
start_openbox() {
  command -v openbox >/dev/null || { echo "SKIP: openbox is not installed"; exit 77; }
  local config=${1:-$shots/openbox-rc.xml}
  [ -n "${1:-}" ] || cat >"$config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
</openbox_config>
XML
  openbox --config-file "$config" --sm-disable >"$shots/openbox.log" 2>&1 &
  wm=$!
  wait_for '! kill -0 "$wm" || wm_running' 10
  wm_running || { echo "SKIP: openbox could not manage the display: $(tail -n 3 "$shots/openbox.log")"; exit 77; }
}
wm_running() { kill -0 "$wm" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# Ends the script: 1 with the count of failed checks, or 0.
report() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; screenshots in $shots" >&2
    exit 1
  fi
  echo "all checks passed; screenshots in $shots"
}
