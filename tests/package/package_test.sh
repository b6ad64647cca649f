#!/usr/bin/env bash
# Builds the Debian package of a build folder, checks what it holds and what
# it depends on, extracts it and runs the programs it installs.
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
            usr/share/man/man1/velvamix.1 usr/share/man/man1/velvamix-tool.1 \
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
"$command_line" "$work/root/usr/bin/velvamix" "$work/root/usr/bin/velvamix-tool" "$version" ||
  fail "the extracted programs"

[ "$failures" -eq 0 ] && echo "package checks passed"
exit $((failures > 0))
