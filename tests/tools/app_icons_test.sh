#!/usr/bin/env bash
# The web app's icons in web/icons/ are what tools/app_icons paints from the sprites now: a change
# to the game's art that touches them needs the icons painted again
# (build/tools/app_icons/app_icons web/icons).
#   app_icons_test.sh APP_ICONS_BINARY WEB_ICONS_FOLDER
set -euo pipefail
tool="$1" icons="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$tool" "$out"
status=0
for f in favicon-32.png icon-192.png icon-512.png; do
  if ! cmp -s "$out/$f" "$icons/$f"; then
    echo "app_icons_test: $icons/$f is not what app_icons paints now; run: build/tools/app_icons/app_icons web/icons" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "the web icons are the game's art of now"
exit $status
