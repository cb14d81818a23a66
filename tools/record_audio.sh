#!/usr/bin/env bash
# Records what a player hears, headless: a minute of stage 1 (the demo bot digging its way up,
# with the farming track under the digs, breaks and pick-ups) and a minute of the lobby, each
# written as a WAV file with its peak and loudness printed.
#
#   tools/record_audio.sh [OUT_DIR]     # default /tmp/jisang-audio
#
# The lobby is recorded on the account's second start, so the prologue (played once per
# account) is behind it and the lobby track plays from the first frame of the scene.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="${JISANG_BUILD_DIR:-$root/build}/app/jisang"
out="${1:-/tmp/jisang-audio}"
mkdir -p "$out"
rm -rf "$out/stage-data" "$out/lobby-data"

"$binary" --headless --offline --seed 7 --data-dir "$out/stage-data" --autoplay --stages 1-3 \
  --record-audio "$out/stage1.wav" --record-scene Stage 2>/dev/null | grep '^recorded'

# First start: log in as a guest and watch the prologue. Second start: the remembered guest
# signs in, the lobby opens and its music plays.
"$binary" --headless --offline --seed 7 --data-dir "$out/lobby-data" --autoplay --stages 1 >/dev/null 2>&1
cat >"$out/lobby.script" <<'SCRIPT'
wait until flow OnLobby timeout 60
wait 90 seconds
quit 0
SCRIPT
"$binary" --headless --offline --seed 7 --data-dir "$out/lobby-data" --script "$out/lobby.script" \
  --record-audio "$out/lobby.wav" --record-scene Lobby 2>/dev/null | grep '^recorded'
