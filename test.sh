#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, the slow end-to-end ones too.
# The web version builds beside the desktop one (scripts/web-build.sh, into build-web/; its
# libraries are cached under ~/.cache/jisang-web) while the desktop tests run, and is then
# tested in headless Chromium and under node (the tests labelled `web`).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="${JISANG_BUILD_DIR:-$root/build}"
web="${JISANG_WEB_BUILD_DIR:-$root/build-web}"
# Packages first, one apt-get at a time; then the two builds side by side.
"$root/scripts/setup.sh"
"$root/scripts/web-libs.sh" --packages
mkdir -p "$web"
"$root/scripts/web-build.sh" >"$web/build.log" 2>&1 &
web_build=$!
"$root/scripts/build.sh" -DJISANG_WERROR=ON

run_tests() {
  # Window tests need a display; give them a virtual one when there is none.
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
  else
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
  fi
}
status=0
run_tests -LE web || status=1
if ! wait "$web_build"; then
  echo "test.sh: the web build failed; the end of $web/build.log:" >&2
  tail -40 "$web/build.log" >&2
  exit 1
fi
grep -E "^  |^web download" "$web/build.log" | tail -6
run_tests -L web || status=1
exit $status
