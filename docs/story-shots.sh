#!/usr/bin/env bash
# Takes the story's pictures in docs/ (docs/story.script) on a copy of the saved account in
# docs/story-save/, headless and offline:
#   docs/story-shots.sh BINARY OUT_DIR [GAME OPTIONS...]
set -euo pipefail
binary="$1"
out="$2"
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/story-save" "$work/data"
mkdir -p "$out"
"$binary" --headless --offline --seed 5 --data-dir "$work/data" --screenshot-dir "$out" --script "$here/story.script" "$@"
