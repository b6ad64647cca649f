#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The accuracy of velvamix-tool tempo against aubio's own `aubio tempo` on
# synthesised drum loops (bench/beat/drum_loop_wav.cpp), 30 s each:
#   bench/beat/tempo_accuracy.sh [BUILD]   (default build)
# Prints one row per loop: style, true BPM, ours, aubio's; a miss is more than
# 0.5 BPM off. Needs aubio-tools.
set -euo pipefail
build=${1:-build}
tool=$build/tools/velvamix_tool/velvamix-tool
make_loop=$build/bench/beat/drum_loop_wav
for program in "$tool" "$make_loop"; do
  [ -x "$program" ] || { echo "tempo_accuracy.sh: build $program first" >&2; exit 2; }
done
command -v aubio >/dev/null || { echo "tempo_accuracy.sh: needs aubio (aubio-tools)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases="four-on-the-floor 120
four-on-the-floor 128
four-on-the-floor 86
four-on-the-floor 178
breakbeat 100
breakbeat 140
breakbeat 88
breakbeat 165
half-time-dnb 170
half-time-dnb 174
half-time-dnb 180
swung-hip-hop 85
swung-hip-hop 90
swung-hip-hop 95
swung-hip-hop 110"

ours_hits=0
aubio_hits=0
total=0
printf '| %-18s | %8s | %8s | %8s |\n' style "true BPM" ours aubio
printf '|%s|%s|%s|%s|\n' "--------------------" "----------" "----------" "----------"
while read -r style bpm; do
  wav=$work/$style-$bpm.wav
  "$make_loop" "$wav" "$style" "$bpm" 30 0.1
  ours=$("$tool" tempo "$wav" | sed -n 's/.*: \([0-9.]*\) BPM, first beat .*/\1/p')
  aubio=$(aubio tempo -i "$wav" 2>/dev/null | sed -n 's/^\([0-9.]*\) bpm$/\1/p' | tail -1)
  ours=${ours:-none}
  aubio=${aubio:-none}
  total=$((total + 1))
  within() { [ "$1" != none ] && awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d <= 0.5 && d >= -0.5) }'; }
  within "$ours" "$bpm" && ours_hits=$((ours_hits + 1))
  within "$aubio" "$bpm" && aubio_hits=$((aubio_hits + 1))
  printf '| %-18s | %8s | %8s | %8s |\n' "$style" "$bpm" "$ours" "$aubio"
done <<<"$cases"
echo
echo "within 0.5 BPM: ours $ours_hits of $total, aubio $aubio_hits of $total"
