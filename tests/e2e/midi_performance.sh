#!/usr/bin/env bash
# The real program under Xvfb with MIDI: first with no MIDI system (it must
# start and perform as before, one line on the standard error at most
# besides the one naming the performance's renderer), then
# on a JACK dummy server, where a pad's note-on shows its key's clip full
# screen.
#   midi_performance.sh VELVAMIX DEMO.kmp MIDI_SEND WITH_JACK JACKD SHOTS
set -uo pipefail
velvamix=$1 keymap=$2 midi_send=$3 with_jack=$4 jackd=$5 shots=$6
mkdir -p "$shots"
export QT_QPA_PLATFORM=xcb SDL_VIDEODRIVER=x11
export XDG_CONFIG_HOME="$shots/config"
rm -rf "$XDG_CONFIG_HOME"
# Qt's own complaint about a missing runtime folder is not ours to count.
export XDG_RUNTIME_DIR="$shots/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
lib="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/e2e_lib.sh"
source "$lib"
# Key Q's clip, at a point that is background in every frame.
q_clip_shown() { blue_on_screen 42 $((32 + 120 * 4)); }
title="VelvamixFree ver.0.92 - demo.kmp"

# Starts the program, enters the performance; sets $pid.
perform() {
  "$velvamix" "$keymap" 2>"$shots/$1.stderr" &
  pid=$!
  enter_performance "$1"
}
finish() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

echo "== without a MIDI system"
unset JACK_DEFAULT_SERVER
export JACK_DEFAULT_SERVER="velvamix-none-$$"
if perform nomidi; then
  hold_until q q_clip_shown || fail "nomidi: Q shows no clip"
  xdotool keyup q
fi
finish
lines=$(grep -vc '^velvamix: performance on the ' "$shots/nomidi.stderr")
[ "$lines" -le 1 ] || { fail "nomidi: $lines lines on the standard error"; cat "$shots/nomidi.stderr" >&2; }

echo "== a pad on JACK"
cat >"$shots/pad.sh" <<SCRIPT
#!/usr/bin/env bash
set -uo pipefail
source_failures=0
source "$lib"
$(declare -f q_clip_shown perform finish)
shots="$shots" velvamix="$velvamix" keymap="$keymap" title="$title" failures=0
if perform jack; then
  q_clip_shown && fail "jack: blue before the note"
  # A note that came before the performance took its input (a loaded
  # machine) is lost: it is played again, three times in all.
  for _ in 1 2 3; do
    wait_for '"$midi_send" Velvamix: 90 2e 64' 5 || { fail "jack: no Velvamix port to send to"; break; }
    wait_for q_clip_shown 5 && break
    "$midi_send" Velvamix: 80 2e 00
    sleep 0.2
  done
  q_clip_shown || fail "jack: note-on 46 (key Q) shows no clip"
  "$midi_send" Velvamix: 80 2e 00
fi
finish
exit \$failures
SCRIPT
chmod +x "$shots/pad.sh"
"$with_jack" "$jackd" "$shots/pad.sh" || failures=$((failures + 1))

[ "$failures" -eq 0 ] && echo "midi_performance: all passed"
exit "$failures"
