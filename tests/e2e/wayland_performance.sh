#!/usr/bin/env bash
# Plays the demo keymap on a Wayland compositor, as on Debian's default
# desktop: sway's headless backend, the editor on Qt's wayland plugin, the
# performance on SDL's wayland driver. Alt+M enters the performance, a held Q
# shows the blue-shapes clip full screen, the compositor's close of the
# full-screen window brings the editor back with a take written, and
# File > Exit ends the program with exit code 0.
#
#   wayland_performance.sh VELVAMIX DEMO_KMP KEYBOARD DEMO_CLIPS FFMPEG SHOT_DIR
#
# KEYBOARD is wayland_keyboard (beside this script); DEMO_CLIPS and FFMPEG
# remake the demo where the build tree is out of the test user's reach.
# sway will not run as root: as root the run is made as the system user
# velvamix-test (created when missing). Exits 77 (skipped) with the reason
# where the compositor or its tools are missing or it cannot start.
set -uo pipefail

velvamix=$1
keymap=$2
keyboard=$3
demo_clips=$4
ffmpeg=$5
shots=$6
rm -rf "$shots"
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
started=$(date +%s)

SKIPPED=77
skip() {
  echo "SKIP: $*"
  exit "$SKIPPED"
}

for tool in sway swaymsg grim jq convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs it)"
done
[ -x "$keyboard" ] || skip "the test keyboard $keyboard is not built"

# Everything the run starts runs as $user, in a clean environment.
user_env=()
if [ "$(id -u)" -eq 0 ]; then
  user=velvamix-test
  if ! id -u "$user" >/dev/null 2>&1; then
    # Another run may be creating it at the same moment.
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
      id -u "$user" >/dev/null 2>&1 || skip "cannot create the user $user that runs the compositor"
  fi
  user_env=(setpriv --reuid="$user" --regid="$user" --init-groups --)
else
  user=$(id -un)
fi
session_env=()
# $user_cmd: "$@" as $user with the session's environment. Started in the
# background as one simple command, so that $! is the program itself.
user_command() { user_cmd=("${user_env[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin "${session_env[@]}" "$@"); }
as_user() {
  user_command "$@"
  "${user_cmd[@]}"
}

work=$(mktemp -d /tmp/velvamix-wayland.XXXXXX) || skip "no temporary folder"
chmod 755 "$work"
run="$work/run"
home="$work/home"
mkdir -m 700 "$run" "$home"
chown "$user:" "$run" "$home"
keys_fifo="$work/keys"
mkfifo "$keys_fifo"
chown "$user:" "$keys_fifo"

# Ends process $1 (a child): TERM, and KILL if it is still there after 5 s.
stop() {
  kill "$1" 2>/dev/null || return 0
  wait_for '! kill -0 "$1"' 5 || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
sway_pid="" keyboard_pid="" pid=""
cleanup() {
  # The end of its input has the keyboard release what it holds and end.
  exec 3>&-
  [ -n "$keyboard_pid" ] && wait_for '! kill -0 "$keyboard_pid"' 2
  for p in $pid $keyboard_pid $sway_pid; do
    stop "$p"
  done
  cp "$work"/*.log "$shots"/ 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A write to a keyboard that has gone away fails instead of ending the script.
trap '' PIPE

# What the build tree holds is run from there when $user can reach it, from a
# copy in $work otherwise: the program, the keyboard, the keymap and its clips.
reachable() { as_user test -r "$1"; }
clips_reachable() {
  local clip
  while read -r clip; do
    reachable "$clip" || return 1
  done < <(tr -c '[:print:]' '\n' <"$1" | grep '^/')
}
for program in velvamix keyboard; do
  if ! as_user test -x "${!program}"; then
    mkdir -p "$work/bin"
    cp "${!program}" "$work/bin/" || skip "cannot copy ${!program}"
    printf -v "$program" '%s' "$work/bin/$(basename "${!program}")"
    chmod a+rx "$work/bin" "${!program}"
    echo "copied $(basename "${!program}") to $work/bin: the build tree is out of $user's reach"
  fi
done
if ! reachable "$keymap" || ! clips_reachable "$keymap"; then
  "$demo_clips" "$ffmpeg" "$work/demo" >/dev/null || skip "cannot remake the demo in $work/demo"
  chmod -R a+rX "$work/demo"
  keymap="$work/demo/demo.kmp"
  echo "remade the demo in $work/demo: the build tree is out of $user's reach"
fi

step "start sway (headless, 1280x1024) as $user"
cat >"$work/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1280x1024
# No X server: both the editor and the performance talk Wayland.
xwayland disable
focus_follows_mouse no
EOF
session_env=(XDG_RUNTIME_DIR="$run" HOME="$home")
user_command WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.conf"
"${user_cmd[@]}" >"$work/sway.log" 2>&1 &
sway_pid=$!
socket_in_run() { compgen -G "$run/$1" | head -1; }
if ! wait_for '[ -S "$(socket_in_run "wayland-[0-9]")" ] && [ -S "$(socket_in_run "sway-ipc.*.sock")" ]' 15; then
  tail -5 "$work/sway.log"
  kill -0 "$sway_pid" 2>/dev/null && skip "sway made no Wayland socket in 15 s" || skip "sway did not start (log above)"
fi
session_env+=(WAYLAND_DISPLAY="$(basename "$(socket_in_run "wayland-[0-9]")")"
  SWAYSOCK="$(socket_in_run "sway-ipc.*.sock")")
size=$(as_user swaymsg -t get_outputs | jq -r '.[0].current_mode | "\(.width)x\(.height)"')
[ "$size" = 1280x1024 ] || skip "the headless output is $size, not 1280x1024"

step "one virtual keyboard for the whole run"
user_command "$keyboard"
"${user_cmd[@]}" <"$keys_fifo" >"$work/keyboard.log" 2>&1 &
keyboard_pid=$!
exec 3>"$keys_fifo"
if ! wait_for 'grep -qx ready "$work/keyboard.log"' 10; then
  cat "$work/keyboard.log"
  skip "the compositor took no virtual keyboard (log above)"
fi
# Sends lines to the keyboard and waits until it has taken all of them.
sent=0
keys() {
  printf '%s\n' "$@" >&3 || { fail "the keyboard has gone away"; return 1; }
  sent=$((sent + $#))
  wait_for '[ "$(grep -c "^ok " "$work/keyboard.log")" -ge "$sent" ]' 10 || fail "the keyboard did not take: $*"
}

# The window whose title is $1 in sway's tree as "x y width height" of its
# content in output coordinates, or nothing.
window_rect() {
  as_user swaymsg -t get_tree | jq -r --arg name "$1" \
    'first(.. | objects | select(.name? == $name and .window_rect?)) |
     "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"'
}
# The sway id of the focused full-screen window that covers the output, or nothing.
performance_window() {
  as_user swaymsg -t get_tree | jq -r \
    'first(.. | objects | select(.fullscreen_mode? == 1 and .focused and .rect.width == 1280 and .rect.height == 1024) | .id)'
}
shot() { as_user grim - >"$shots/$1.png"; }

title="VelvamixFree ver.0.92 - demo.kmp"
# Whether key Q of the editor's panel (the bottom 240 rows of the window)
# shows its blue thumbnail, in screenshot $1.
thumbnail_q_shown() {
  local x y w h
  read -r x y w h < <(window_rect "$title")
  [ -n "$h" ] && shot "$1" && is_blue $(pixel "$1" $((x + 47)) $((y + h - 240 + 110)))
}

step "start with the demo keymap"
user_command XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  ${LC_ALL:+LC_ALL="$LC_ALL"} ${LANGUAGE:+LANGUAGE="$LANGUAGE"} \
  QT_QPA_PLATFORM=wayland SDL_VIDEODRIVER=wayland "$velvamix" "$keymap"
"${user_cmd[@]}" >"$work/velvamix.log" 2>&1 &
pid=$!
if ! wait_for '[ -n "$(window_rect "$title")" ]' 20; then
  fail "no editor window titled \"$title\""
  shot no_editor
  report
fi
wait_for 'thumbnail_q_shown editor' 10 || fail "editor: key Q shows no blue thumbnail"

step "Alt+M enters the performance"
keys "down Alt_L" "tap m" "up Alt_L"
wait_for '[ -z "$(window_rect "$title")" ]' 10 || fail "the editor window stayed after Alt+M"
wait_for '[ -n "$(performance_window)" ]' 10 || fail "no focused full-screen window after Alt+M"

step "holding Q shows the blue-shapes clip full screen"
# The clip fills the screen scaled by 4 (1280x960, 32 rows of black above
# and below): clip x 10 is background in every frame.
sleep 0.5
shot performance_before
p=$(pixel performance_before 42 $((32 + 120 * 4)))
is_blue $p && fail "performance: blue before any key (got $p)"
held=""
for try in 1 2 3; do
  keys "down q"
  if wait_for 'blue_on_screen 42 $((32 + 120 * 4))' 5; then
    held=yes
    break
  fi
  # A press that came before the window had the keyboard is lost: again.
  keys "up q" "sleep 200"
done
[ -n "$held" ] || fail "performance: no blue picture while Q is held"
p=$(pixel performance 42 $((32 + 200 * 4)))
is_blue $p || fail "performance: no blue picture low on the screen (got $p)"
keys "sleep 1000" "up q"

step "closing the full-screen window returns to the editor"
window=$(performance_window)
if [ -n "$window" ]; then
  as_user swaymsg "[con_id=$window] kill" >/dev/null || fail "swaymsg could not close the performance"
else
  fail "no full-screen window to close"
fi
if wait_for '[ -n "$(window_rect "$title")" ]' 10; then
  wait_for 'thumbnail_q_shown editor_again' 10 || fail "editor again: key Q shows no blue thumbnail"
else
  fail "the editor did not come back after the close"
fi

step "the take is kept"
takes="$home/data/velvamix/takes"
wait_for 'ls "$takes"/*_demo.take' 10 || fail "no take in $takes"
take=$(ls "$takes"/*_demo.take 2>/dev/null | head -1)
grep -q "^[0-9]* down Q$" "$take" 2>/dev/null && grep -q "^[0-9]* up Q$" "$take" ||
  fail "the take has no Q down and up: $(cat "$take" 2>/dev/null)"
[ -n "$take" ] && cp "$take" "$shots/"

step "File > Exit ends the program with exit code 0"
# On a loaded machine the menu can open after the X has gone by: Escape
# closes whatever opened, and the menu is asked for again.
ended=""
for attempt in 1 2 3; do
  [ "$attempt" -eq 1 ] || keys "tap Escape" "sleep 300" "tap Escape" "sleep 300"
  keys "down Alt_L" "tap f" "up Alt_L" "sleep $((500 * attempt))" "tap x"
  if wait_for '! kill -0 "$pid"' 10; then ended=1; break; fi
  echo "the program is still running after File > Exit (try $attempt)"
done
if [ -n "$ended" ]; then
  wait "$pid"
  code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "exit code $code"
else
  fail "the program did not end after File > Exit"
fi

echo "the run took $(($(date +%s) - started)) s"
report
