#!/usr/bin/env bash
# The artwork the build embeds is what the skin generator draws today: the
# Japanese skins, the icons and the cursor as shipped, byte for byte, and the
# US skins as committed beside them.
#   shipped_artwork.sh SKIN_GENERATOR RESOURCE_FOLDER
# Skipped (77) without the DejaVu fonts the artwork is drawn in: other fonts
# draw other pixels.
set -uo pipefail
generator=$1
resources=$2
drawn=$(mktemp -d)
trap 'rm -rf "$drawn"' EXIT

if command -v fc-match >/dev/null; then
  condensed=$(fc-match -f '%{family}' 'DejaVu Sans Condensed:bold')
  case $condensed in
    *"DejaVu Sans Condensed"*) ;;
    *) echo "SKIP: the DejaVu fonts are not installed" && exit 77 ;;
  esac
fi

QT_QPA_PLATFORM=offscreen "$generator" "$drawn" 2>"$drawn/errors" || {
  echo "FAIL: the generator failed: $(cat "$drawn/errors")" >&2
  exit 1
}
failures=0
for file in skin_normal.bmp skin_lit.bmp skin_normal_us.bmp skin_lit_us.bmp icon_107.ico icon_108.ico \
  cursor_delete.cur; do
  if ! cmp -s "$drawn/$file" "$resources/$file"; then
    echo "FAIL: $file is not what the generator draws" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "the artwork is what the generator draws"
exit $((failures > 0))
