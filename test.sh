#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, the slow end-to-end ones too.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="${JISANG_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" -DJISANG_WERROR=ON
# Window tests need a display; give them a virtual one when there is none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
fi
exec ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
