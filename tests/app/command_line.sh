#!/usr/bin/env bash
# Runs velvamix and velvamix-tool as a user at a terminal without any display
# would: --help and --version answer on the standard output with status 0, a
# wrong option is named with status 2, the editor without a display says so
# with status 1; files named that cannot be taken are named on the error
# output.
#   command_line.sh VELVAMIX VELVAMIX_TOOL VERSION
set -uo pipefail
velvamix=$1
tool=$2
version=$3
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
out=$(mktemp)
err=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -f "$out" "$err"; rm -rf "$scratch"' EXIT

# No display of any kind, and Qt left to its usual (X11) platform.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$out" 2>"$err"; }

run "$velvamix" --help
code=$?
[ "$code" -eq 0 ] || fail "velvamix --help: status $code: $(cat "$err")"
for listed in "Usage:" "--help" "--version" "--output <N>" "--tempo <SOURCE>" "--sync <LIST>" "--division <NOTE>" \
  "--stream <URL>" "--osc-port <N>" "--osc-network" "FILE.kmp"; do
  grep -qF -- "$listed" "$out" || fail "velvamix --help does not list $listed"
done

run "$velvamix" --version
code=$?
[ "$code" -eq 0 ] || fail "velvamix --version: status $code"
[ "$(cat "$out")" = "velvamix $version" ] || fail "velvamix --version printed '$(cat "$out")'"

run "$velvamix" --no-such-option
code=$?
[ "$code" -eq 2 ] || fail "velvamix --no-such-option: status $code"
grep -qF "no-such-option" "$err" || fail "the error does not name the option: $(cat "$err")"

# The beat's words and the OSC port are checked before anything opens: a wrong one is named,
# with status 2 and no display needed.
for wrong in "--tempo mic:'mic'" "--sync strobe,wobble:\"wobble\"" "--division 1/3:'1/3'" "--osc-port 70000:'70000'"; do
  option=${wrong%%:*}
  named=${wrong#*:}
  # shellcheck disable=SC2086
  run "$velvamix" $option
  code=$?
  [ "$code" -eq 2 ] || fail "velvamix $option: status $code"
  grep -qF -- "$named" "$err" || fail "velvamix $option does not name $named: $(cat "$err")"
  grep -qF -- "Try 'velvamix --help'." "$err" || fail "velvamix $option does not point to --help: $(cat "$err")"
done

# A stream address that can never work is a mistake of the command line,
# named masked (its key never shown), before any display or network.
for wrong in "http://127.0.0.1/live/secret|rtmp://, srt:// or udp://" "srt://127.0.0.1|a port" \
  "rtmp://127.0.0.1/secret|the application and the stream key"; do
  url=${wrong%%|*}
  named=${wrong#*|}
  run "$velvamix" --stream "$url"
  code=$?
  [ "$code" -eq 2 ] || fail "velvamix --stream $url: status $code"
  grep -qF -- "$named" "$err" || fail "velvamix --stream $url does not say '$named': $(cat "$err")"
  grep -qF -- "secret" "$err" && fail "velvamix --stream $url shows the key: $(cat "$err")"
done

# The editor itself needs a window system: without one it says so in one
# line and ends with status 1, before Qt would abort. Wayland is what Qt tries
# first where WAYLAND_DISPLAY is set.
mkdir -m 700 "$scratch/runtime"
no_display_cases=("|DISPLAY and WAYLAND_DISPLAY are unset"
  "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=velvamix-none|cannot reach Wayland display velvamix-none"
  "WAYLAND_DISPLAY=velvamix-none|cannot reach Wayland display velvamix-none; DISPLAY is unset")
# A display number nobody serves here.
[ -e /tmp/.X11-unix/X987 ] || no_display_cases+=("DISPLAY=:987|cannot reach display :987")
for case in "${no_display_cases[@]}"; do
  settings=${case%%|*}
  # shellcheck disable=SC2086
  run -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$scratch/runtime" $settings "$velvamix" "$scratch/live.kmp"
  code=$?
  [ "$code" -eq 1 ] || fail "velvamix with '$settings': status $code: $(cat "$err")"
  [ "$(cat "$err")" = "velvamix: needs a display: ${case#*|}" ] ||
    fail "velvamix with '$settings' said: $(cat "$err")"
done

run "$tool" --version
code=$?
[ "$code" -eq 0 ] || fail "velvamix-tool --version: status $code"
[ "$(cat "$out")" = "velvamix-tool $version" ] || fail "velvamix-tool --version printed '$(cat "$out")'"

# Files named that are no regular file are reported, what they are, and left
# out; a named pipe is never opened (that would wait for a writer). The
# editor opens off screen and is stopped once it has spoken.
mkfifo "$scratch/pipe.kmp"
mkdir "$scratch/folder.avi"
XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch QT_QPA_PLATFORM=offscreen \
  SDL_VIDEODRIVER=offscreen "$velvamix" "$scratch/pipe.kmp" "$scratch/folder.avi" "$scratch/gone.avi" \
  >"$out" 2>"$err" &
editor=$!
expected=("velvamix: $scratch/pipe.kmp: not a regular file: a named pipe"
  "velvamix: $scratch/folder.avi: not a regular file: a folder"
  "velvamix: $scratch/gone.avi: no such file")
for _ in $(seq 200); do
  grep -qF -- "${expected[2]}" "$err" && break
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.1
done
kill "$editor" 2>/dev/null
wait "$editor" 2>/dev/null
for line in "${expected[@]}"; do
  grep -qxF -- "$line" "$err" || fail "velvamix did not say '$line': $(cat "$err")"
done

[ "$failures" -eq 0 ] && echo "command lines answered"
exit $((failures > 0))
