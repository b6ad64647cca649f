#!/usr/bin/env bash
# The beat's menus in the real program under Xvfb, driven from the keyboard
# as a user would: Tempo → Tap puts the tempo in the title and is remembered
# for the next start, Sync → Strobe on the beat too, and --tempo off chooses
# for one run without forgetting. Tab in a performance taps the tempo the
# title then shows, and --tempo audio hears a drum loop made by ffmpeg
# through SDL's disk driver and the title shows its tempo.
# Screenshots of the open menus are kept to look at.
#   beat_menus.sh VELVAMIX DEMO.kmp FFMPEG SHOTS    (on an X display)
set -uo pipefail
velvamix=$1 keymap=$2 ffmpeg=$3 shots=$4
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
use_x11
export XDG_CONFIG_HOME="$shots/config" XDG_DATA_HOME="$shots/data"
rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
export XDG_RUNTIME_DIR="$shots/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A capture device without a sound card: SDL's disk driver, reading silence.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=/dev/zero
rm -f "$shots/stderr.txt"
settings="$XDG_CONFIG_HOME/velvamix/velvamix.ini"
title="VelvamixFree ver.0.92 - demo.kmp"

# Starts the program with the arguments given and waits for the title $1.
start() {
  local expected=$1
  shift
  "$velvamix" "$@" "$keymap" 2>>"$shots/stderr.txt" &
  pid=$!
  wait_for '[ -n "$(window_named "$expected")" ]' 20 || {
    fail "no editor window titled \"$expected\""
    xwininfo -root -children >&2
    return 1
  }
  point_at "$(window_named "$expected")" 300 150
}
finish() {
  exit_from_file_menu
}
# Opens a menu of the bar with its Alt key, keeps a picture of it, and
# presses the item's mnemonic.
choose() {
  xdotool key "alt+$1"
  sleep 0.5
  shot "$3"
  xdotool key "$2"
  sleep 0.3
}

step "Tempo → Tap"
if start "$title"; then
  choose t t tempo_menu
  wait_for '[ -n "$(window_named "$title - --- BPM")" ]' 5 || fail "the title shows no tempo after Tempo → Tap"
  choose s s sync_menu
  xdotool key alt+a
  sleep 0.5
  shot audio_input_menu
  xdotool key Escape
  finish
fi
grep -qx "source=tap" "$settings" || fail "Tap is not remembered: $(cat "$settings")"
grep -qx "sync=strobe" "$settings" || fail "Strobe on the beat is not remembered: $(cat "$settings")"

step "remembered at the next start, and --tempo off for one run"
start "$title - --- BPM" && finish
start "$title" --tempo off && finish
grep -qx "source=tap" "$settings" || fail "--tempo off changed what is remembered: $(cat "$settings")"

step "Tab in a performance taps the tempo the editor's title then shows"
if start "$title - --- BPM" --tempo tap; then
  xdotool key alt+m
  if wait_for performance_shown 10; then
    xdotool mousemove 640 512
    sleep 0.5
    # Six taps half a second apart (xdotool's own pace adds a little).
    xdotool key --delay 500 Tab Tab Tab Tab Tab Tab
    xdotool key alt+F4
    wait_for '[ -n "$(window_starting "$title - 1")" ]' 10 ||
      fail "no tapped tempo in the title: $(xwininfo -root -children | grep -o '"VelvamixFree[^"]*"')"
    bpm=$(xwininfo -root -children | grep -oE "$title - [0-9.]+ BPM" | head -1 | grep -oE '[0-9.]+ BPM' | cut -d' ' -f1)
    echo "Tab at 2 a second read $bpm BPM"
    awk -v b="${bpm:-0}" 'BEGIN { exit !(b >= 110 && b <= 125) }' || fail "Tab at 2 a second read $bpm BPM"
  else
    fail "no performance after Alt+M"
  fi
  point_at "$(window_starting "$title")" 300 150
  finish
fi

step "the music: a drum loop at 120 BPM heard through SDL's disk driver"
# Kick on 1 and 3, snare on 2 and 4, hats on the eighths, as raw samples in
# the format the capture opens: the device's own, which SDL's disk driver
# does not tell, so 32-bit float stereo at 48 kHz.
loop="$shots/loop120.raw"
"$ffmpeg" -v error -y -f lavfi -i "aevalsrc='0.8*sin(2*PI*55*t)*exp(-30*mod(t,1))\
+0.5*(2*random(0)-1)*exp(-40*mod(t+0.5,1))+0.15*(2*random(1)-1)*exp(-80*mod(t,0.25))':s=48000:d=60" \
  -f f32le -ac 2 -ar 48000 "$loop" || fail "ffmpeg made no drum loop"
export SDL_DISKAUDIOFILEIN=$loop
# The disk driver sleeps whole milliseconds between its 512-frame reads:
# 10 ms for 10.7 ms of sound, so on an idle machine the music would come 7 %
# faster than it plays, a pace no sound card has. 11 ms is 3 % slow.
export SDL_DISKAUDIODELAY=11
tempo_shown() { xwininfo -root -children | grep -qE "\"$title - 1(19\.[5-9]|20\.[0-5]) BPM\""; }
if start "$title" --tempo audio; then
  # The first tempo comes after about 4 s of sound, which the disk driver
  # reads at its own pace: on a busy machine slower than the music plays, so
  # the loop is long enough that it never runs out while the test waits.
  wait_for tempo_shown 60 || fail "no tempo near 120 BPM in the title: $(xwininfo -root -children | grep -o '"VelvamixFree[^"]*"')"
  finish
fi

report
