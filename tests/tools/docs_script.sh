#!/usr/bin/env bash
# Runs one of the automation scripts under docs/ (the ones that take the pictures the docs show)
# on a fresh data folder, headless and offline, and fails when the script stops on a step, so
# that a script the game has outgrown is found when the game changes, not when someone next
# wants new pictures.
#   tests/tools/docs_script.sh BINARY SCRIPT [GAME OPTIONS...]
set -euo pipefail
binary="$1"
script="$2"
shift 2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! "$binary" --headless --offline --data-dir "$work/data" --screenshot-dir "$work/shots" --script "$script" "$@" \
    > "$work/out.txt" 2>&1; then
  grep -a "script\|error" "$work/out.txt" | tail -5 >&2 || true
  echo "docs_script: $script stopped (see the lines above)" >&2
  exit 1
fi
