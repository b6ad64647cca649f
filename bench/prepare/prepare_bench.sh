#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times velvamix-tool prepare against the ffmpeg command doing the same work
# (the same decoder threads, fps, lanczos scale to 320x240, full-range 4:2:2
# MJPEG at the same -q:v), on a 30 s 1920x1080 H.264 source at 30 fps, once
# as ffmpeg chooses its filter threads and once with the preparation's; then
# the peak memory and time of preparing a 3840x2160 source and 7680x4320 ones
# (H.264 and HEVC, which decode only at full size, and MPEG-2, which decodes
# at a reduced size), and of filling 320x240 from a 16384x8 picture. Run by
# hand:
#
#   bench/prepare/prepare_bench.sh [build/tools/velvamix_tool/velvamix-tool]
set -euo pipefail
tool=${1:-build/tools/velvamix_tool/velvamix-tool}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
q=3
runs=5
# The preparation runs its picture chain on at most 4 slice threads.
chain_threads=$(( $(nproc) < 4 ? $(nproc) : 4 ))

ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=30 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$work/hd.mp4"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=3840x2160:rate=30:duration=5 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$work/uhd.mp4"
eight_k="-f lavfi -i testsrc2=size=7680x4320:rate=30:duration=2"
ffmpeg -nostdin -loglevel error -y $eight_k -c:v libx264 -preset veryfast -pix_fmt yuv420p "$work/8k-h264.mp4"
ffmpeg -nostdin -loglevel error -y $eight_k -c:v libx265 -preset ultrafast -x265-params log-level=none \
  -pix_fmt yuv420p "$work/8k-hevc.mp4"
ffmpeg -nostdin -loglevel fatal -y $eight_k -c:v mpeg2video -q:v 4 "$work/8k-mpeg2.mkv"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=16384x8:rate=30:duration=2 \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$work/thin.mp4"

# Wall seconds of a command or a function of this script.
seconds() {
  local TIMEFORMAT=%R
  { time "$@" >/dev/null 2>&1; } 2>&1
}

chain="fps=30,scale=w=427:h=240:flags=lanczos,crop=320:240:53:0,setsar=1,format=yuvj422p"
theirs() {
  ffmpeg -nostdin -loglevel error -y "$@" -i "$work/hd.mp4" -an -sn -vf "$chain" \
    -c:v mjpeg -q:v $q -f avi "$work/theirs.avi"
}
best() { echo "if ($1 < $2) $1 else $2" | bc; }
# Interleaved, so a busy moment of the machine hits all three alike.
best_ours=999 best_theirs=999 best_same=999
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/out"
  best_ours=$(best "$(seconds "$tool" prepare --quality $q --out "$work/out" "$work/hd.mp4")" "$best_ours")
  best_theirs=$(best "$(seconds theirs)" "$best_theirs")
  # ffmpeg given the picture chain's thread count the preparation uses.
  best_same=$(best "$(seconds theirs -filter_threads "$chain_threads")" "$best_same")
done
fps() { echo "scale=0; 900 / $1" | bc; }
echo "1080p H.264, 900 frames (best of $runs):"
echo "  velvamix-tool prepare              ${best_ours} s  $(fps "$best_ours") frames/s"
echo "  ffmpeg command                     ${best_theirs} s  $(fps "$best_theirs") frames/s"
echo "  ffmpeg, -filter_threads $chain_threads          ${best_same} s  $(fps "$best_same") frames/s"
echo "  ratio (ours / ffmpeg command)      $(echo "scale=2; $best_ours / $best_theirs" | bc)"
echo "  ratio (ours / ffmpeg, same chain)  $(echo "scale=2; $best_ours / $best_same" | bc)"

# Peak memory (maximum resident set) and wall time of one preparation.
peak() {
  rm -rf "$work/out"
  local measured kb wall
  measured=$(/usr/bin/time -f "%M %e" "$tool" prepare --out "$work/out" "$work/$2" 2>&1 >/dev/null | tail -1)
  read -r kb wall <<<"$measured"
  printf '%-22s peak memory %4d MiB  %6s s\n' "$1:" $((kb / 1024)) "$wall"
}
peak "2160p H.264, 150" uhd.mp4
peak "4320p H.264, 60" 8k-h264.mp4
peak "4320p HEVC, 60" 8k-hevc.mp4
peak "4320p MPEG-2, 60" 8k-mpeg2.mkv
peak "16384x8 H.264, 60" thin.mp4
