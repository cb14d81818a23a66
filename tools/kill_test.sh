#!/usr/bin/env bash
# Kills the demo bot at random moments while it plays and saves, starts it again on the same
# data folder, and after every kill checks that each saved file is whole JSON, that the game
# loads it again (no load error in the next run's log), and that progress never goes back:
# the mouse's unlocked stage, the story pieces and ending cards collected.
#
#   tools/kill_test.sh              # 20 kills, as CI runs it
#   tools/kill_test.sh -n 1000      # a long run
#
# Options: -n KILLS (default 20), -t SECONDS (longest time a run lives before the kill,
# default 4), -s SEED (default 1), -b BINARY (default build/app/jisang), -k (keep the folder).
# Exits 0 when every check held.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kills=20
longest=4
seed=1
binary="${JISANG_BUILD_DIR:-$root/build}/app/jisang"
keep=0
while getopts "n:t:s:b:kh" opt; do
  case "$opt" in
    n) kills="$OPTARG" ;;
    t) longest="$OPTARG" ;;
    s) seed="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    k) keep=1 ;;
    h) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "kill_test: unknown option (try -h)" >&2; exit 2 ;;
  esac
done
if [ ! -x "$binary" ]; then
  echo "kill_test: no game binary at $binary (build first, or give -b BINARY)" >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/kill-test.XXXXXX")"
[ "$keep" = 1 ] && echo "kill_test: data folder $work/data" || trap 'rm -rf "$work"' EXIT
data="$work/data"
nick="봇"
RANDOM=$seed

# Checks the folder after a kill; remembers the progress seen in $work/progress.
check() {
  python3 - "$data" "$nick" "$work/progress" <<'PY'
import glob, json, os, sys
data, nick, memory = sys.argv[1:4]
files = glob.glob(os.path.join(data, "PlayerDatas", "*.json")) + glob.glob(os.path.join(data, "InventoryDatas", "*.json"))
if os.path.exists(os.path.join(data, "prefs.json")):
    files.append(os.path.join(data, "prefs.json"))
for f in files:
    try:
        with open(f, encoding="utf-8") as fh:
            json.load(fh)
    except Exception as e:
        sys.exit("not whole: %s: %s" % (f, e))
progress = {"stageSaved": 0, "pieces": 0, "cards": 0}
player = os.path.join(data, "PlayerDatas", "Player_%s.json" % nick)
if os.path.exists(player):
    record = json.load(open(player, encoding="utf-8"))
    mice = [c for c in record["charactersData"] if c["type"] == 1]
    progress = {"stageSaved": mice[0]["stageSaved"], "pieces": sum(record["piecesOfStory"]), "cards": sum(record["endingCards"])}
before = json.load(open(memory)) if os.path.exists(memory) else {"stageSaved": 0, "pieces": 0, "cards": 0}
for key, value in progress.items():
    if value < before[key]:
        sys.exit("progress went back: %s %d -> %d" % (key, before[key], value))
json.dump(progress, open(memory, "w"))
print(progress["stageSaved"])
PY
}

first_stage() {
  local saved="$1"
  [ "$saved" -lt 1 ] && saved=1
  [ "$saved" -gt 16 ] && saved=16
  echo "$saved"
}

done_kills=0
run=0
saved=0
while [ "$done_kills" -lt "$kills" ]; do
  run=$((run + 1))
  stage="$(first_stage "$saved")"
  log="$work/run-$run.out"
  "$binary" --headless --offline --autoplay --nickname "$nick" --stages "$stage-16" --seed "$((seed + run))" \
    --data-dir "$data" >"$log" 2>&1 &
  pid=$!
  # A random moment: anywhere from the start-up to a few stages in.
  sleep "$((RANDOM % (longest * 1000) / 1000)).$(printf '%03d' $((RANDOM % 1000)))"
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
    done_kills=$((done_kills + 1))
  fi
  wait "$pid" 2>/dev/null || true
  # The game must have loaded what the previous kill left: a load error holds the flow.
  if cat "$data/jisang.log.1" "$data/jisang.log" 2>/dev/null | grep -q "LoadPlayerData failed"; then
    echo "kill_test: after kill $done_kills the saves did not load:" >&2
    grep "LoadPlayerData failed" "$data/jisang.log" | tail -3 >&2
    exit 1
  fi
  if ! saved="$(check)"; then
    echo "kill_test: after kill $done_kills (run $run): the check failed" >&2
    exit 1
  fi
  rm -f "$log"
done
# A last run left alone: what the last kill left loads, and the game reaches the lobby on it.
stage="$(first_stage "$saved")"
"$binary" --headless --offline --autoplay --nickname "$nick" --stages "$stage-$stage" --seed "$seed" --frames 3000 \
  --data-dir "$data" >"$work/last.out" 2>&1 || true
if ! grep -q "GameManager : GoLobby" "$work/last.out" || grep -q "LoadPlayerData failed" "$data/jisang.log"; then
  echo "kill_test: the run after the last kill did not play on:" >&2
  tail -5 "$work/last.out" >&2
  exit 1
fi
check >/dev/null
echo "kill_test: $done_kills kills in $run runs; every file whole and loaded, progress never back (mouse at stage $saved)"
