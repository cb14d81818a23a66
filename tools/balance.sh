#!/usr/bin/env bash
# The balance report: runs the demo bot headless over a range of seeds, each on a fresh account
# in its own data folder, and prints tools/balance.py's tables of the runs (per floor and
# character: the limit, clear times, hits, deaths, the chaser, materials; the economy of a first
# pass; the blows per upgrade level and chapter). docs/balance.md says how to read them.
#
#   tools/balance.sh                       # seeds 1 to 20, Mice, no upgrades
#   tools/balance.sh -c all                # every character in turn (each unlocks the next)
#   tools/balance.sh -u                    # the bot buys upgrades between floors
#   tools/balance.sh -r /tmp/balance.XYZ   # the tables of runs kept before (-k)
#
# Options: -n SEEDS (default 20), -f FIRST (default 1), -s A-B (stages, default 1-16), -j JOBS
# (runs at once, default 6: the machine is shared), -c LIST (--characters), -u (--bot-upgrades),
# -b BINARY (default $JISANG_BUILD_DIR/app/jisang or build/app/jisang), -k (keep the runs),
# -r DIR (report on kept runs without playing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seeds=20
first=1
stages=1-16
jobs=6
characters=""
upgrades=""
binary="${JISANG_BUILD_DIR:-$root/build}/app/jisang"
keep=0
reuse=""
while getopts "n:f:s:j:c:ub:kr:h" opt; do
  case "$opt" in
    n) seeds="$OPTARG" ;;
    f) first="$OPTARG" ;;
    s) stages="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    c) characters="$OPTARG" ;;
    u) upgrades="--bot-upgrades" ;;
    b) binary="$OPTARG" ;;
    k) keep=1 ;;
    r) reuse="$OPTARG" ;;
    h) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "balance: unknown option (try -h)" >&2; exit 2 ;;
  esac
done
if [ -n "$reuse" ]; then
  exec python3 "$root/tools/balance.py" "$reuse" --assets "$root/assets" --source "$root"
fi
if [ ! -x "$binary" ]; then
  echo "balance: no game binary at $binary (build first, or give -b BINARY)" >&2
  exit 2
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/balance.XXXXXX")"
[ "$keep" = 1 ] || trap 'rm -rf "$work"' EXIT

run_one() {
  local dir="$work/seed-$1"
  mkdir -p "$dir"
  local extra=()
  [ -n "$characters" ] && extra+=(--characters "$characters")
  [ -n "$upgrades" ] && extra+=("$upgrades")
  "$binary" --headless --offline --autoplay --nickname 봇 --stages "$stages" --data-dir "$dir/data" --seed "$1" \
    "${extra[@]}" >"$dir/out.txt" 2>"$dir/err.txt" || true
}
export -f run_one
export binary stages work characters upgrades

last=$((first + seeds - 1))
echo "balance: seeds $first to $last, stages $stages${characters:+, characters $characters}${upgrades:+, buying upgrades}, $jobs at a time" >&2
seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
python3 "$root/tools/balance.py" "$work" --assets "$root/assets" --source "$root"
[ "$keep" = 1 ] && echo "runs kept in $work" >&2
exit 0
