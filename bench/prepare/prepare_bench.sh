#!/usr/bin/env bash
# Times velvamix-tool prepare against the ffmpeg command doing the same work
# (the same decoder threads, fps, lanczos scale to 320x240, full-range 4:2:2
# MJPEG at the same -q:v), on a 30 s 1920x1080 H.264 source at 30 fps; then
# the peak memory of preparing a 3840x2160 source. Run by hand:
#
#   bench/prepare/prepare_bench.sh [build/tools/velvamix_tool/velvamix-tool]
set -euo pipefail
tool=${1:-build/tools/velvamix_tool/velvamix-tool}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
q=3
runs=3

ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=30 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$work/hd.mp4"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=3840x2160:rate=30:duration=5 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$work/uhd.mp4"

seconds() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1; }

best_ours=999 best_theirs=999
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/out"
  t=$(seconds "$tool" prepare --quality $q --out "$work/out" "$work/hd.mp4")
  best_ours=$(echo "if ($t < $best_ours) $t else $best_ours" | bc)
  t=$(seconds ffmpeg -nostdin -loglevel error -y -i "$work/hd.mp4" -an -sn \
      -vf "fps=30,scale=w=427:h=240:flags=lanczos,crop=320:240:53:0,setsar=1,format=yuvj422p" \
      -c:v mjpeg -q:v $q -f avi "$work/theirs.avi")
  best_theirs=$(echo "if ($t < $best_theirs) $t else $best_theirs" | bc)
done
echo "1080p H.264, 900 frames (best of $runs):"
echo "  velvamix-tool prepare  ${best_ours} s  $(echo "scale=0; 900 / $best_ours" | bc) frames/s"
echo "  ffmpeg command         ${best_theirs} s  $(echo "scale=0; 900 / $best_theirs" | bc) frames/s"
echo "  ratio (ours / ffmpeg)  $(echo "scale=2; $best_ours / $best_theirs" | bc)"

rm -rf "$work/out"
kb=$(/usr/bin/time -f %M "$tool" prepare --out "$work/out" "$work/uhd.mp4" 2>&1 >/dev/null | tail -1)
echo "2160p H.264: peak memory $((kb / 1024)) MiB"
