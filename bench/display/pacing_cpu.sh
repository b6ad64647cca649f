#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The frame rate and CPU use of a three-layer performance (three MJPEG clips
# held on Q, W and E) on the software renderer under Xvfb, with the tick
# paced and, for comparison, without (--no-pacing).
#
#   bench/display/pacing_cpu.sh [BUILD_DIR]      (default: build)
#
# Prints one line per run: frames per second over the run and the share of
# one core used while the three layers play.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
demo=$build/tools/perform_demo/perform_demo
send_wm_delete=$build/tools/perform_demo/send_wm_delete
[ -x "$demo" ] && [ -x "$send_wm_delete" ] || { echo "no $demo or $send_wm_delete: build first" >&2; exit 1; }
if [ -z "${PACING_CPU_INNER:-}" ]; then
  exec env PACING_CPU_INNER=1 xvfb-run -a -n 181 -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export SDL_VIDEODRIVER=x11
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for name in smptebars testsrc rgbtestsrc; do
  ffmpeg -loglevel error -y -f lavfi -i "$name=size=320x240:rate=25" -frames:v 250 -c:v mjpeg -q:v 3 \
    -pix_fmt yuvj420p "$work/$name.avi"
done

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

run() {
  local label=$1
  shift
  local log=$work/log
  rm -f "$log"
  "$demo" --software "$@" --clip 0x10="$work/smptebars.avi" --clip 0x11="$work/testsrc.avi" \
    --clip 0x12="$work/rgbtestsrc.avi" --log "$log" 2>"$work/stderr" &
  local pid=$!
  for _ in $(seq 100); do grep -q '^ready' "$log" 2>/dev/null && break; sleep 0.05; done
  local start
  start=$(date +%s.%N)
  xdotool mousemove 640 512 keydown q keydown w keydown e
  sleep 2
  local c0 t0 c1 t1
  c0=$(cpu_ticks $pid)
  t0=$(date +%s.%N)
  sleep 5
  c1=$(cpu_ticks $pid)
  t1=$(date +%s.%N)
  local window
  read -r _ _ _ _ _ _ _ _ window _ < <(grep '^ready' "$log")
  "$send_wm_delete" "$window"
  wait $pid
  local end
  end=$(date +%s.%N)
  xdotool keyup q keyup w keyup e
  local summary
  summary=$(grep 'performance:' "$work/stderr" || true)
  local played
  played=$(grep -c 'layers 0x10 0x11 0x12' "$log" || true)
  local frames
  frames=$(echo "$summary" | awk '{print $3}')
  awk -v label="$label" -v f="$frames" -v s="$start" -v e="$end" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" \
    -v hz="$ticks" -v summary="$summary" -v played="$played" 'BEGIN {
      printf "%-10s %6.1f frames/s  %5.1f %% of one core  three layers seen: %s  (%s)\n",
             label, f / (e - s), 100 * (c1 - c0) / hz / (t1 - t0), played ? "yes" : "no", summary
    }'
}

run paced
run unpaced --no-pacing
