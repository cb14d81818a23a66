#!/usr/bin/env bash
# What the game holds in memory as a fresh account plays: the demo bot through the prologue and
# floors 1-3 in a window (under Xvfb unless a display is there), and headless over all sixteen
# floors; prints the largest resident set of each run (the targets: 100 MB and 48 MB).
#
#   tools/memory_run.sh              # both runs, seed 7
#   tools/memory_run.sh -s 3 -w      # seed 3, the window run alone (-H: the headless run alone)
#
# Options: -s SEED, -w (window only), -H (headless only), -b BINARY (default
# $JISANG_BUILD_DIR/app/jisang or build/app/jisang). The window run plays in real time, about
# three minutes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="${JISANG_BUILD_DIR:-$root/build}/app/jisang"
seed=7
window=1
headless=1
while getopts "s:wHb:h" opt; do
  case "$opt" in
    s) seed="$OPTARG" ;;
    w) headless=0 ;;
    H) window=0 ;;
    b) binary="$OPTARG" ;;
    h) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "memory_run: unknown option (try -h)" >&2; exit 2 ;;
  esac
done
if [ ! -x "$binary" ]; then
  echo "memory_run: no game binary at $binary (build first, or give -b BINARY)" >&2
  exit 2
fi
if ! command -v /usr/bin/time >/dev/null; then
  echo "memory_run: needs /usr/bin/time (apt-get install time)" >&2
  exit 2
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/memory-run.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Runs the game under /usr/bin/time (inside xvfb-run, so the X server's own memory is not counted)
# and prints its largest resident set in MB. The first argument names the run, the second says
# whether it needs a display.
peak() {
  local name="$1" display="$2"
  shift 2
  local status=0
  local timed=(/usr/bin/time -f "%M" -o "$work/rss" "$@")
  if [ "$display" = 1 ] && [ -z "${DISPLAY:-}" ]; then
    timed=(xvfb-run -a -s "-screen 0 1280x1024x24" "${timed[@]}")
  fi
  "${timed[@]}" >"$work/out" 2>"$work/err" || status=$?
  local kb
  kb="$(tail -n 1 "$work/rss")"
  local result
  result="$(grep -E '^bot: [0-9]+ of [0-9]+ stages cleared' "$work/out" | tail -n 1 || true)"
  printf '%-34s %6.1f MB   %s (exit %d)\n' "$name" "$(echo "$kb / 1024" | bc -l)" "${result:-no result}" "$status"
}

echo "memory: seed $seed, $binary"
if [ "$window" = 1 ]; then
  peak "window, prologue and floors 1-3" 1 "$binary" --offline --autoplay --nickname 봇 --stages 1-3 --seed "$seed" \
    --data-dir "$work/window"
fi
if [ "$headless" = 1 ]; then
  peak "headless, sixteen floors" 0 "$binary" --headless --offline --autoplay --nickname 봇 --seed "$seed" --data-dir "$work/headless"
fi
