#!/usr/bin/env bash
# Builds the web version into build-web/ (or $JISANG_WEB_BUILD_DIR): the libraries first
# (scripts/web-libs.sh, cached), then the game with emscripten; gzips what the page fetches
# and prints the download's size. The page is build-web/app/jisang.html; serve it with
# ./run.sh --web.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${JISANG_WEB_BUILD_DIR:-$root/build-web}"
prefix="$("$root/scripts/web-libs.sh" | tail -1)"
# emscripten's tools use the JavaScript modules Debian installs beside its node (acorn and
# others); a node from elsewhere does not look there by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
# A new prefix (new library versions) starts the build tree's cache afresh.
if [ "$(cat "$build/libraries.txt" 2>/dev/null)" != "$prefix" ]; then
  rm -f "$build/CMakeCache.txt"
fi
if [ ! -f "$build/build.ninja" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && JISANG_WEB_PREFIX="$prefix" cmake --preset web -B "$build" >/dev/null)
  echo "$prefix" >"$build/libraries.txt"
fi
cmake --build "$build" -j "$jobs"
"$root/web/compress.sh" "$build/app"
