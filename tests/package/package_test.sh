#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of a build folder, checks what it holds and what
# it depends on, has Debian's own checker look at it where lintian is
# installed, extracts it and runs the programs it installs.
#   package_test.sh BUILD_DIR VERSION COMMAND_LINE_SCRIPT
set -uo pipefail
build=$1
version=$2
command_line=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
fi
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: cpack made no .deb" >&2; exit 1; }
echo "package: $(basename "$deb")"

dpkg-deb --contents "$deb" >"$work/contents" || fail "dpkg-deb --contents"
for path in usr/bin/velvamix usr/bin/velvamix-tool usr/share/applications/velvamix.desktop \
            usr/share/man/man1/velvamix.1.gz usr/share/man/man1/velvamix-tool.1.gz \
            usr/share/doc/velvamix/copyright usr/share/doc/velvamix/changelog.gz \
            usr/share/metainfo/org.example.velvamix.metainfo.xml usr/share/mime/packages/velvamix.xml \
            usr/share/icons/hicolor/32x32/apps/velvamix.png; do
  grep -q " \./$path\$" "$work/contents" || fail "the package lacks /$path"
done

[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb --field "$deb" Version)"
depends=$(dpkg-deb --field "$deb" Depends)
echo "depends: $depends"
# Found in the binaries, not written by hand.
for library in libqt6widgets6 libsdl2-2.0-0 libavcodec libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends does not name $library"
done

dpkg-deb --extract "$deb" "$work/root" || fail "dpkg-deb --extract"
# The licence, machine-readable, and a changelog whose newest entry is this
# version.
doc=$work/root/usr/share/doc/velvamix
grep -qx "License: GPL-3+" "$doc/copyright" || fail "the copyright file does not give GPL-3+"
newest=$(gzip -dc "$doc/changelog.gz" | head -n 1)
[[ "$newest" == "velvamix ($version) "* ]] || fail "the changelog's newest entry is '$newest', not $version"

# Errors and warnings fail; information and pedantic tags are only listed.
if command -v lintian >/dev/null; then
  lintian --pedantic --display-info --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
  sed '/running with root privileges/d' "$work/lintian"
  if grep -qE '^[EW]: ' "$work/lintian"; then
    fail "lintian: $(grep -cE '^[EW]: ' "$work/lintian") errors or warnings"
  fi
else
  echo "lintian is not installed: not checked"
fi
"$command_line" "$work/root/usr/bin/velvamix" "$work/root/usr/bin/velvamix-tool" "$version" ||
  fail "the extracted programs"

[ "$failures" -eq 0 ] && echo "package checks passed"
exit $((failures > 0))
