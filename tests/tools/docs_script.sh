#!/usr/bin/env bash
# Runs one of the automation scripts under docs/ (the ones that take the pictures the docs show)
# on a fresh data folder, headless and offline, and fails when the script stops on a step, so
# that a script the game has outgrown is found when the game changes, not when someone next
# wants new pictures.
#   tests/tools/docs_script.sh BINARY SCRIPT [--with-probe-page] [GAME OPTIONS...]
# --with-probe-page serves a page on this machine that the connectivity check accepts (the
# rewarded ads check the connection before they play) and points the game at it.
set -euo pipefail
binary="$1"
script="$2"
shift 2
work="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
options=()
if [ "${1:-}" = "--with-probe-page" ]; then
  shift
  mkdir -p "$work/page"
  echo '<title>Example Domain</title>' > "$work/page/index.html"
  python3 - "$work/page" "$work/port" <<'PY' &
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
handler.log_message = lambda *args: None
with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as httpd:
    with open(sys.argv[2] + ".tmp", "w") as f:
        f.write(str(httpd.server_address[1]))
    import os
    os.rename(sys.argv[2] + ".tmp", sys.argv[2])
    httpd.serve_forever()
PY
  server=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  if [ ! -s "$work/port" ]; then
    echo "docs_script: the probe page did not start" >&2
    exit 1
  fi
  options=(--probe-url "http://127.0.0.1:$(cat "$work/port")/" --probe-marker "Example Domain")
fi
if ! "$binary" --headless --offline --data-dir "$work/data" --screenshot-dir "$work/shots" --script "$script" \
    "${options[@]}" "$@" > "$work/out.txt" 2>&1; then
  grep -a "script\|error" "$work/out.txt" | tail -5 >&2 || true
  echo "docs_script: $script stopped (see the lines above)" >&2
  exit 1
fi
