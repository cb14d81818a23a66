#!/usr/bin/env bash
# The web build's code under node against the desktop build: the bot plays stages 1-16 with
# one seed in each, from a fresh account, and every saved file (account, inventories, best
# times, preferences) and what the bot printed must be the same, byte for byte.
#
#   tests/web/node_identity.sh DESKTOP_JISANG WEB_JISANG_JS [SEED]
set -euo pipefail
desktop="$1" web="$2" seed="${3:-7}"
node_bin="${NODE:-node}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
flags=(--headless --offline --autoplay --nickname 봇 --stages 1-16 --seed "$seed")
# Both at once: each takes a few minutes on its own.
( start=$SECONDS
  "$desktop" "${flags[@]}" --data-dir "$work/desktop" >"$work/desktop.out" 2>"$work/desktop.err" || exit $?
  echo $((SECONDS - start)) >"$work/desktop.seconds" ) &
desktop_run=$!
( start=$SECONDS
  # Under node the host's disk is at /host inside the game; it reads its data file from the
  # folder it starts in.
  cd "$(dirname "$web")" && "$node_bin" "$(basename "$web")" "${flags[@]}" --data-dir "/host$work/web" \
    >"$work/web.out" 2>"$work/web.err" || exit $?
  echo $((SECONDS - start)) >"$work/web.seconds" ) &
web_run=$!
wait $desktop_run || { echo "FAILED: the desktop run ended with status $?"; tail -20 "$work/desktop.err"; exit 1; }
wait $web_run || { echo "FAILED: the web build's run under node ended with status $?"; tail -20 "$work/web.err"; exit 1; }
desktop_s=$(cat "$work/desktop.seconds") web_s=$(cat "$work/web.seconds")
echo "stages 1-16, seed $seed: desktop ${desktop_s} s, web build under node ${web_s} s"
grep -q "16 of 16 stages cleared" "$work/desktop.out" || { echo "FAILED: the desktop bot did not clear all 16 stages"; exit 1; }
grep -q "16 of 16 stages cleared" "$work/web.out" ||
  { echo "FAILED: under node the bot did not clear all 16 stages:"; tail -20 "$work/web.err"; exit 1; }
status=0
# The logs differ (times, the platform), and only the desktop locks its data folder.
if diff -r -x 'jisang.log*' -x jisang.lock "$work/desktop" "$work/web" >"$work/diff.txt"; then
  echo "ok: the saved files are the same ($(cd "$work/desktop" && find . -type f ! -name 'jisang.log*' ! -name jisang.lock | wc -l) files)"
else
  echo "FAILED: the saved files differ:"; head -c 3000 "$work/diff.txt"; status=1
fi
if cmp -s "$work/desktop.out" "$work/web.out"; then
  echo "ok: the bot printed the same ($(wc -l <"$work/desktop.out") lines)"
else
  echo "FAILED: the bot's output differs:"; diff "$work/desktop.out" "$work/web.out" | head -20; status=1
fi
exit $status
