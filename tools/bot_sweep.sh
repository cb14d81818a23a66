#!/usr/bin/env bash
# Runs the demo bot headless over a range of seeds, each on a fresh account in its own data
# folder, and tells for how many seeds it cleared every stage, and which stages stopped it.
#
#   tools/bot_sweep.sh                 # seeds 1 to 20, stages 1-16
#   tools/bot_sweep.sh -n 40 -s 1-8    # seeds 1 to 40, stages 1 to 8
#   tools/bot_sweep.sh -f 100 -n 5     # seeds 100 to 104
#   tools/bot_sweep.sh --characters all # every character in turn: sixty-four floors a seed
#
# Options: -n SEEDS (how many, default 20), -f FIRST (first seed, default 1), -s A-B (stages,
# default 1-16), -j JOBS (runs at once, default the number of processors), -b BINARY (default
# $JISANG_BUILD_DIR/app/jisang or build/app/jisang), -k (keep the data folders and logs),
# -c LIST or --characters LIST (the bot's --characters), -u or --bot-upgrades (it buys upgrades).
# Exits 0 when every seed cleared every stage.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seeds=20
first=1
stages=1-16
jobs="$(nproc)"
binary="${JISANG_BUILD_DIR:-$root/build}/app/jisang"
keep=0
characters=""
upgrades=""
# The bot's own long flags, passed on as they are.
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --characters) args+=(-c "${2:-}"); shift 2 || shift ;;
    --bot-upgrades) args+=(-u); shift ;;
    *) args+=("$1"); shift ;;
  esac
done
set -- "${args[@]+"${args[@]}"}"
while getopts "n:f:s:j:b:kc:uh" opt; do
  case "$opt" in
    n) seeds="$OPTARG" ;;
    f) first="$OPTARG" ;;
    s) stages="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    k) keep=1 ;;
    c) characters="$OPTARG" ;;
    u) upgrades="--bot-upgrades" ;;
    h) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bot_sweep: unknown option (try -h)" >&2; exit 2 ;;
  esac
done
if [ ! -x "$binary" ]; then
  echo "bot_sweep: no game binary at $binary (build first, or give -b BINARY)" >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/bot-sweep.XXXXXX")"
[ "$keep" = 1 ] || trap 'rm -rf "$work"' EXIT

run_one() {
  local seed="$1"
  local dir="$work/seed-$seed"
  mkdir -p "$dir"
  local status=0
  local extra=()
  [ -n "$characters" ] && extra+=(--characters "$characters")
  [ -n "$upgrades" ] && extra+=("$upgrades")
  "$binary" --headless --offline --autoplay --nickname 봇 --stages "$stages" --data-dir "$dir/data" --seed "$seed" \
    "${extra[@]+"${extra[@]}"}" >"$dir/out.txt" 2>"$dir/err.txt" || status=$?
  echo "$status" >"$dir/status"
}
export -f run_one
export binary stages work characters upgrades

last=$((first + seeds - 1))
echo "bot sweep: seeds $first to $last, stages $stages${characters:+, characters $characters}${upgrades:+, buying upgrades}, $jobs at a time"
start=$(date +%s)
seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
elapsed=$(( $(date +%s) - start ))

passed=0
replays=0
declare -A stopped
for seed in $(seq "$first" "$last"); do
  dir="$work/seed-$seed"
  status="$(cat "$dir/status")"
  if [ "$status" = 0 ]; then
    passed=$((passed + 1))
    again="$(grep -c 'game over, playing it again' "$dir/err.txt" || true)"
    replays=$((replays + again))
    printf "seed %-6s cleared every stage  (%s)\n" "$seed" "$(grep -c ': clear' "$dir/out.txt") stages$([ "$again" -gt 0 ] && echo ", $again played again")"
  else
    failed_line="$(grep -m1 ': game over' "$dir/out.txt" || true)"
    gave_up="$(grep -m1 'bot: ' "$dir/err.txt" | sed 's/^\[[a-z]*\] //' || true)"
    if [ -n "$failed_line" ]; then
      stage="$(echo "$failed_line" | sed -E 's/^stage ([0-9]+):.*/\1/')"
      stopped[$stage]=$(( ${stopped[$stage]:-0} + 1 ))
      printf "seed %-6s stopped: %s\n" "$seed" "$failed_line"
    else
      printf "seed %-6s stopped (status %s): %s\n" "$seed" "$status" "${gave_up:-see $dir/err.txt}"
    fi
  fi
done
echo "bot sweep: every stage cleared for $passed of $seeds seeds (${elapsed} s)"
[ "$replays" -gt 0 ] && echo "  the cleared seeds played a stage again after a game over $replays times"
for stage in $(printf '%s\n' "${!stopped[@]}" | sort -n); do
  echo "  stage $stage stopped the bot for ${stopped[$stage]} seeds"
done
[ "$keep" = 1 ] && echo "runs kept in $work"
[ "$passed" = "$seeds" ]
