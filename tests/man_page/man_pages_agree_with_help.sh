#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built manual pages say what the built programs say: every option and
# command that velvamix --help and velvamix-tool --help (and each command's
# --help) print is in the page, every option the page names is one the
# programs take, the page lists its files and environment, groff reads it
# without a warning, and the compressed page is the page, gzip -9n.
#   man_pages_agree_with_help.sh VELVAMIX VELVAMIX_TOOL MAN1_DIR
set -uo pipefail
velvamix=$1
tool=$2
pages=$3
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The options a text names: -h, --output, --audio-input (not 16-bit or N-1).
options_of() { grep -oE -- '(^|[][ (|,'"'"'])--?[A-Za-z][A-Za-z0-9-]*' "$1" | sed -E 's/^[^-]*//' | sort -u; }
# The commands velvamix-tool --help lists: the lowercase words of its
# "commands:" lines before the first argument.
commands_of() {
  awk '/^commands:$/ { listing = 1; next } /^[^ ]/ || /^$/ { listing = 0 }
       listing { line = ""; for (i = 1; i <= NF && $i ~ /^[a-z]+$/; i++) line = line (line ? " " : "") $i; print line }' "$1" |
    awk '!seen[$0]++'
}

check_page() {
  local program=$1 page=$2 helps=$3
  shift 3
  local text=$scratch/$program.txt
  # One line per paragraph, no hyphenation, plain ASCII: the page's words as
  # they are to be typed.
  if ! groff -ww -man -Tascii -P-cbou -rLL=1000n -rHY=0 "$page" >"$text" 2>"$scratch/groff.err"; then
    fail "groff cannot read $page"
  fi
  [ -s "$scratch/groff.err" ] && fail "groff warns about $page: $(cat "$scratch/groff.err")"
  options_of "$helps" >"$scratch/help.options"
  options_of "$text" >"$scratch/page.options"
  while read -r option; do
    fail "$program's --help takes $option, its manual page does not name it"
  done < <(comm -23 "$scratch/help.options" "$scratch/page.options")
  while read -r option; do
    fail "$program's manual page names $option, which no --help of $program prints"
  done < <(comm -13 "$scratch/help.options" "$scratch/page.options")
  for named in "$@"; do
    grep -qF -- "$named" "$text" || fail "$program's manual page does not name $named"
  done
  if ! gzip -dc "$page.gz" | cmp -s - "$page"; then
    fail "$page.gz is not $page compressed"
  fi
  # -n: no file name (flag bit 3) and no time (bytes 4-7) in the header.
  local header
  header=$(head -c 8 "$page.gz" | od -An -tx1 | tr -d ' \n')
  [[ "$header" == 1f8b08[0-9a-f][0-9a-f]00000000 ]] || fail "$page.gz has a name or a time: $header"
  (((16#${header:6:2} & 8) != 0)) && fail "$page.gz keeps its file name"
  [ "$(gzip -l "$page.gz" >/dev/null && echo ok)" = ok ] || fail "$page.gz is damaged"
}

# No display of any kind: --help needs none.
run_help() { env -u DISPLAY -u WAYLAND_DISPLAY "$@" 2>/dev/null; }

run_help "$velvamix" --help >"$scratch/velvamix.help" || fail "velvamix --help"
check_page velvamix "$pages/velvamix.1" "$scratch/velvamix.help" \
  "velvamix.ini" "midi.map" "velvamix/takes/" "velvamix/clips/" ".kmp" \
  LANGUAGE LC_ALL LC_MESSAGES LANG XDG_CONFIG_HOME XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM \
  SDL_VIDEODRIVER

run_help "$tool" --help >"$scratch/tool.help" || fail "velvamix-tool --help"
cp "$scratch/tool.help" "$scratch/tool.helps"
mapfile -t commands < <(commands_of "$scratch/tool.help")
[ "${#commands[@]}" -gt 0 ] || fail "velvamix-tool --help lists no commands"
for command in "${commands[@]}"; do
  # shellcheck disable=SC2086  # "keymap show" is two words
  run_help "$tool" $command --help >>"$scratch/tool.helps" || fail "velvamix-tool $command --help"
done
check_page velvamix-tool "$pages/velvamix-tool.1" "$scratch/tool.helps" "velvamix/clips/" "velvamix/takes/" \
  XDG_DATA_HOME
# Each command has a subsection of its own, titled by the command.
for command in "${commands[@]}"; do
  grep -qx "   $command" "$scratch/velvamix-tool.txt" || fail "velvamix-tool's manual page has no section '$command'"
done

[ "$failures" -eq 0 ] && echo "the manual pages agree with --help"
exit $((failures > 0))
