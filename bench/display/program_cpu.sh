#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The CPU use of the real program during a three-layer performance: velvamix
# under Xvfb (no GPU) plays a keymap of three MJPEG clips held on Q, W and E,
# its tick paced to the display's 60 Hz, with the renderer it chooses itself.
#
#   bench/display/program_cpu.sh [--seconds N] [BUILD_DIR]      (default: 5, build)
#
# SDL_RENDER_DRIVER passes through, so SDL_RENDER_DRIVER=opengl measures the
# GL renderer on whatever GL there is. Prints the share of one core the
# program used while the three layers played, the X server's share beside
# it (it shows what the program sends), the renderer line the program
# printed and its performance summary.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=5
build=build
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
velvamix=$build/src/app/velvamix
tool=$build/tools/velvamix_tool/velvamix-tool
[ -x "$velvamix" ] && [ -x "$tool" ] || { echo "no $velvamix or $tool: build first" >&2; exit 1; }
if [ -z "${PROGRAM_CPU_INNER:-}" ]; then
  exec env PROGRAM_CPU_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --seconds "$seconds" "$build"
fi

work=$(mktemp -d)
# shellcheck source=program_on_xvfb.sh
. bench/display/program_on_xvfb.sh
cleanup() {
  stop_program
  rm -rf "$work"
}
trap cleanup EXIT

# The clips bench/display/pacing_cpu.sh plays, for comparison with the demo.
for name in smptebars testsrc rgbtestsrc; do
  ffmpeg -loglevel error -nostdin -y -f lavfi -i "$name=size=320x240:rate=25" -frames:v 250 -c:v mjpeg -q:v 3 \
    -pix_fmt yuvj420p "$work/$name.avi"
done
"$tool" keymap make "$work/three.kmp" --at 0:Q "$work/smptebars.avi" --at 0:W "$work/testsrc.avi" \
  --at 0:E "$work/rgbtestsrc.avi" >/dev/null

# Whether the centre of the screen shows anything but black.
picture_shown() {
  [ "$(import -window root -crop 1x1+640+512 -depth 8 txt:- | awk 'NR == 2 { print $3 }')" != "#000000" ]
}
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The X server of this display, found by its command line.
xserver=
for dir in /proc/[0-9]*; do
  if { tr '\0' ' ' <"$dir/cmdline"; } 2>/dev/null | grep -q "^Xvfb $DISPLAY "; then
    xserver=${dir#/proc/}
    break
  fi
done

start_performance "$work/three.kmp" || exit 1
xdotool keydown q keydown w keydown e
wait_for picture_shown 5 || { echo "the held keys show no picture" >&2; cat "$work/out" >&2; exit 1; }
sleep 2

c0=$(cpu_ticks "$pid")
x0=$([ -n "$xserver" ] && cpu_ticks "$xserver" || echo 0)
t0=$(date +%s.%N)
sleep "$seconds"
c1=$(cpu_ticks "$pid")
x1=$([ -n "$xserver" ] && cpu_ticks "$xserver" || echo 0)
t1=$(date +%s.%N)

xdotool keyup q keyup w keyup e
sleep 0.3
xdotool key alt+F4
wait_for '[ -n "$(editor_window three.kmp)" ]' 10 || echo "the editor did not come back after Alt+F4" >&2

awk -v c0="$c0" -v c1="$c1" -v x0="$x0" -v x1="$x1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
  -v driver="${SDL_RENDER_DRIVER:-}" 'BEGIN {
    printf "three layers, paced%s: %.1f %% of one core (the X server %.1f %%) over %.1f s\n",
           driver == "" ? "" : " (SDL_RENDER_DRIVER=" driver ")", 100 * (c1 - c0) / hz / (t1 - t0),
           100 * (x1 - x0) / hz / (t1 - t0), t1 - t0
  }'
grep -m1 'renderer' "$work/out" || echo "(the program named no renderer)"
grep -m1 'performance:' "$work/out" || true
