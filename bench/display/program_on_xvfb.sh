# shellcheck shell=bash disable=SC2154  # velvamix and work are the caller's
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts of this folder that measure the real program under
# Xvfb: start_performance KEYMAP starts $velvamix on the keymap (English
# texts, X11 for Qt and SDL, SDL's choice of renderer unless
# SDL_RENDER_DRIVER says otherwise), enters the performance with Alt+M and
# leaves the pointer on it, so keys reach it; $pid is the program. Its
# settings and takes stay in $work. The caller sets $velvamix and $work and
# calls stop_program on exit.

pid=

stop_program() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  fi
}

# Polls the command $1 every 0.1 s for at most $2 seconds.
wait_for() {
  local tries=$(($2 * 10))
  while ! eval "$1" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

editor_window() {
  xwininfo -root -children 2>/dev/null | awk -v name="$1" 'index($0, "\"VelvamixFree") && index($0, name "\"") { print $1; exit }'
}
performance_shown() {
  local w
  w=$(xwininfo -root -children 2>/dev/null | awk '/ 1280x1024\+0\+0 / { print $1; exit }')
  [ -n "$w" ] && xwininfo -id "$w" | grep -q IsViewable
}

start_performance() {
  local keymap=$1 name
  name=$(basename "$keymap")
  # xvfb-run -a can hand out a display another run is just giving up.
  wait_for 'xwininfo -root' 10 || { echo "no X server answers on $DISPLAY" >&2; return 1; }
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=xcb SDL_VIDEODRIVER=x11 \
    LC_ALL=C.UTF-8 LANGUAGE=en "$velvamix" "$keymap" >"$work/out" 2>&1 &
  pid=$!
  wait_for '[ -n "$(editor_window "$name")" ]' 30 || { echo "no editor window" >&2; cat "$work/out" >&2; return 1; }
  # Without a window manager keys go to the window under the pointer.
  xdotool mousemove --window "$(editor_window "$name")" 300 200
  sleep 0.5
  xdotool key alt+m
  wait_for performance_shown 15 || { echo "no performance after Alt+M" >&2; cat "$work/out" >&2; return 1; }
  xdotool mousemove 640 512
  sleep 1
}
