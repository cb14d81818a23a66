#!/usr/bin/env bash
# Starts the game headless many times for a few hundred frames without --offline, so that it
# leaves while the connectivity probe is still waiting for its answer, and checks that every
# run ends with status 0 and no crash (a signal, an abort, "Segmentation fault").
#
#   tools/exit_runs.sh              # 200 runs against a local server that never answers
#   tools/exit_runs.sh -n 40 -u config   # 40 runs against the configured probe address
#
# Options: -n RUNS (default 200), -j JOBS (runs at once, default the number of processors),
# -u URL (the probe's address; "config" for the one in assets/settings, default a server on
# this machine that accepts and never answers), -b BINARY (default build/app/jisang).
# Exits 0 when every run ended cleanly.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=200
jobs="$(nproc)"
url=""
binary="${JISANG_BUILD_DIR:-$root/build}/app/jisang"
while getopts "n:j:u:b:h" opt; do
  case "$opt" in
    n) runs="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    u) url="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    h) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "exit_runs: unknown option (try -h)" >&2; exit 2 ;;
  esac
done
if [ ! -x "$binary" ]; then
  echo "exit_runs: no game binary at $binary (build first, or give -b BINARY)" >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/exit-runs.XXXXXX")"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "$url" ]; then
  # A listener that takes every connection and never says a word: each probe stays in flight.
  python3 - "$work/port" <<'PY' &
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(512)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
held = []
while True:
    c, _ = s.accept()
    held.append(c)
PY
  server_pid=$!
  disown "$server_pid"
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
  url="http://127.0.0.1:$(cat "$work/port")/"
fi
probe=()
[ "$url" = config ] || probe=(--probe-url "$url")

run_one() {
  local i="$1" dir="$work/run-$1"
  # 300 to 420 frames: the flow reaches the probe after its five-second start-up wait, so the
  # runs end before, as and while it is asked.
  local frames=$((300 + (i * 37) % 121))
  local status=0
  "$binary" --headless --seed "$i" --frames "$frames" --data-dir "$dir" "${probe[@]}" >"$dir.out" 2>&1 || status=$?
  if [ "$status" != 0 ] || grep -qiE "segmentation|aborted|terminate called" "$dir.out"; then
    echo "run $i ($frames frames): status $status" >&2
    tail -5 "$dir.out" >&2
    return 1
  fi
  rm -rf "$dir" "$dir.out"
}

failed=0
for i in $(seq 1 "$runs"); do
  run_one "$i" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || failed=$((failed + 1)); done
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=$((failed + 1)); done
echo "exit_runs: $((runs - failed)) of $runs runs ended cleanly (probe at $url)"
[ "$failed" = 0 ]
