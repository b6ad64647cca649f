#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Key to picture of the real program: velvamix under Xvfb performs a keymap
# of two clips of one flat colour each (red on Q, blue on W); a key goes down
# through XTEST and the screen's centre pixel is polled until it shows that
# key's colour. With no layer playing the last picture stays, so the keys
# take turns, each released before the next goes down, at a random moment of
# the 60 Hz tick.
#
#   bench/display/key_to_picture.sh [--presses N] [--codec mjpeg|h264|hevc|vp9] [BUILD_DIR]
#
# Prints the least, the median, the 90th percentile and the maximum in ms
# over N presses (default 120), on SDL's choice of renderer unless
# SDL_RENDER_DRIVER says otherwise. Needs xvfb-run, xdotool, ffmpeg
# and python3-xlib (installed with apt-get when missing and run as root).
set -euo pipefail
cd "$(dirname "$0")/../.."
presses=120
codec=mjpeg
build=build
while [ $# -gt 0 ]; do
  case $1 in
    --presses) presses=$2; shift 2 ;;
    --codec) codec=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
velvamix=$build/src/app/velvamix
tool=$build/tools/velvamix_tool/velvamix-tool
[ -x "$velvamix" ] && [ -x "$tool" ] || { echo "no $velvamix or $tool: build first" >&2; exit 1; }
# Debian's module, whichever python3 comes first on the PATH.
python=/usr/bin/python3
if ! "$python" -c 'import Xlib.ext.xtest' 2>/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get install -y --no-install-recommends python3-xlib >/dev/null
  else
    echo "python3-xlib is missing: sudo apt-get install python3-xlib" >&2
    exit 1
  fi
fi
if [ -z "${KEY_TO_PICTURE_INNER:-}" ]; then
  exec env KEY_TO_PICTURE_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --presses "$presses" --codec "$codec" "$build"
fi

case $codec in
  mjpeg) encoder="-c:v mjpeg -q:v 3 -pix_fmt yuvj420p" ext=avi ;;
  h264) encoder="-c:v libx264 -g 25 -pix_fmt yuv420p" ext=mkv ;;
  hevc) encoder="-c:v libx265 -x265-params log-level=error:keyint=25 -pix_fmt yuv420p" ext=mkv ;;
  vp9) encoder="-c:v libvpx-vp9 -deadline realtime -g 25 -pix_fmt yuv420p" ext=mkv ;;
  *) echo "unknown codec $codec" >&2; exit 2 ;;
esac

work=$(mktemp -d)
source bench/display/program_on_xvfb.sh
trap 'stop_program; rm -rf "$work"' EXIT

for colour in red blue; do
  # shellcheck disable=SC2086  # the encoder options are words
  ffmpeg -loglevel error -nostdin -y -f lavfi -i "color=c=$colour:size=320x240:rate=25" -frames:v 100 $encoder \
    "$work/$colour.$ext"
done
"$tool" keymap make "$work/keys.kmp" --at 0:Q "$work/red.$ext" --at 0:W "$work/blue.$ext" >/dev/null

start_performance "$work/keys.kmp"

"$python" - "$presses" <<'EOF'
import random
import statistics
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

presses = int(sys.argv[1])
d = display.Display()
root = d.screen().root
x, y = d.screen().width_in_pixels // 2, d.screen().height_in_pixels // 2
keys = [(d.keysym_to_keycode(XK.string_to_keysym("q")), "red"), (d.keysym_to_keycode(XK.string_to_keysym("w")), "blue")]


def colour():
    b, g, r = root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data[:3]
    if r > 200 and g < 60 and b < 60:
        return "red"
    if b > 200 and r < 60 and g < 60:
        return "blue"
    return None


def press(keycode, want):
    """ms from the press to the picture, or None after a second without it."""
    start = time.perf_counter()
    xtest.fake_input(d, X.KeyPress, keycode)
    d.sync()
    while True:
        if colour() == want:
            ms = (time.perf_counter() - start) * 1000
            break
        if time.perf_counter() - start > 1.0:
            ms = None
            break
    xtest.fake_input(d, X.KeyRelease, keycode)
    d.sync()
    return ms


# The first two presses open each clip for the first time and are not counted.
times, missed = [], 0
for n in range(presses + 2):
    keycode, want = keys[n % 2]
    ms = press(keycode, want)
    if n >= 2:
        if ms is None:
            missed += 1
        else:
            times.append(ms)
    # A random moment of the next tick, and time for the release to land.
    time.sleep(0.05 + random.random() / 60)

if not times:
    sys.exit("no press reached the picture")
times.sort()
p90 = times[min(len(times) - 1, int(0.9 * len(times)))]
print(f"key to picture over {len(times)} presses: min {times[0]:.1f} ms, median {statistics.median(times):.1f} ms, "
      f"p90 {p90:.1f} ms, max {times[-1]:.1f} ms" + (f", {missed} never shown" if missed else ""))
EOF
