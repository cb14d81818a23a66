#!/usr/bin/env bash
# Builds the game and starts it. Any arguments go to the game (try --help).
#   ./run.sh --web [--host ADDRESS] [--port N]   builds the web version and serves it on
#                                                 127.0.0.1:8080 (--host 0.0.0.0: for a phone)
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = "--web" ]; then
  shift
  "$root/scripts/web-build.sh"
  exec node "$root/web/serve.mjs" "${JISANG_WEB_BUILD_DIR:-$root/build-web}/app" "$@"
fi
"$root/scripts/build.sh"
exec "${JISANG_BUILD_DIR:-$root/build}/app/jisang" "$@"
