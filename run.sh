#!/usr/bin/env bash
# Builds the game and starts it. Any arguments go to the game (try --help).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/build.sh"
exec "${JISANG_BUILD_DIR:-$root/build}/app/jisang" "$@"
