#!/usr/bin/env bash
# Runs velvamix and velvamix-tool as a user at a terminal without any display
# would: --help and --version answer on the standard output with status 0, a
# wrong option is named with status 2.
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
trap 'rm -f "$out" "$err"' EXIT

# No display of any kind, and Qt left to its usual (X11) platform.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$out" 2>"$err"; }

run "$velvamix" --help
code=$?
[ "$code" -eq 0 ] || fail "velvamix --help: status $code: $(cat "$err")"
for listed in "Usage:" "--help" "--version" "--output <N>" "FILE.kmp"; do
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

run "$tool" --version
code=$?
[ "$code" -eq 0 ] || fail "velvamix-tool --version: status $code"
[ "$(cat "$out")" = "velvamix-tool $version" ] || fail "velvamix-tool --version printed '$(cat "$out")'"

[ "$failures" -eq 0 ] && echo "command lines answered"
exit $((failures > 0))
