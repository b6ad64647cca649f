#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/install-deps installs with no service started: apt-get (a stand-in
# here, like dpkg-query, sudo and locale) sees a policy-rc.d that says no
# (exit 101) to every start, which is gone again afterwards however the
# install ended; a policy-rc.d the machine had is left as it was.
#   install_deps_services.sh SCRIPTS_DIR
set -uo pipefail
install_deps=$1/install-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir "$work/bin"
# Every package reads as missing; the locale is there.
printf '#!/bin/sh\necho "deinstall ok config-files"\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho ja_JP.utf8\n' >"$work/bin/locale"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
# What the install saw of policy-rc.d goes to $SEEN; $APT_ENDS says how the
# install ends: ok, fails, or killed (a Ctrl+C's TERM for install-deps).
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
case " $* " in *" install "*) ;; *) exit 0 ;; esac
if [ -x "$VELVAMIX_POLICY_RC_D" ]; then
  "$VELVAMIX_POLICY_RC_D" nginx start
  echo "policy $?" >"$SEEN"
else
  echo "no policy" >"$SEEN"
fi
case "$APT_ENDS" in
  fails) exit 100 ;;
  killed) kill -TERM "$PPID"; exit 1 ;;
esac
exit 0
STUB
chmod 755 "$work/bin/"*

# case: APT_ENDS, a policy-rc.d there before ("" for none), install-deps' status
cases=(
  "ok||0"
  "fails||100"
  "killed||143"
  "ok|#!/bin/sh\nexit 0\n|0"
)
for c in "${cases[@]}"; do
  IFS='|' read -r ends before want <<<"$c"
  policy=$work/policy-rc.d
  rm -f "$policy" "$work/seen"
  [ -z "$before" ] || { printf '%b' "$before" >"$policy"; chmod 755 "$policy"; }
  PATH="$work/bin:$PATH" VELVAMIX_POLICY_RC_D=$policy SEEN=$work/seen APT_ENDS=$ends \
    bash "$install_deps" >"$work/out" 2>&1
  status=$?
  name="install $ends, ${before:+with}${before:-without} a policy-rc.d before"
  [ "$status" = "$want" ] || fail "$name: status $status, not $want: $(cat "$work/out")"
  seen=$(cat "$work/seen" 2>/dev/null)
  if [ -z "$before" ]; then
    [ "$seen" = "policy 101" ] || fail "$name: the install saw '$seen', not a policy-rc.d that says no"
    [ ! -e "$policy" ] || fail "$name: the policy-rc.d put in for the install is still there"
  else
    [ "$seen" = "policy 0" ] || fail "$name: the install saw '$seen', not the machine's own policy-rc.d"
    [ "$(cat "$policy" 2>/dev/null)" = "$(printf '%b' "$before")" ] || fail "$name: the machine's policy-rc.d was changed"
  fi
done

[ "$failures" -eq 0 ] && echo "install-deps starts no service and leaves policy-rc.d as it found it"
exit $((failures > 0))
