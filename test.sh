#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, the slow end-to-end ones too;
# then the quick tests again in a clang build under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzz targets of the save and preference loaders for a fixed number of inputs.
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
# The same tree by clang, with AddressSanitizer and UndefinedBehaviorSanitizer and the fuzz
# targets (the "sanitize" preset), builds while the desktop tests run.
sanitize="$root/build-sanitize"  # the preset's folder
mkdir -p "$sanitize"
( cd "$root" && cmake --preset sanitize && cmake --build "$sanitize" -j 6 ) >"$sanitize/build.log" 2>&1 &
sanitize_build=$!

run_tests() {
  local dir="$1"
  shift
  # Window tests need a display; give them a virtual one when there is none.
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@"
  else
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@"
  fi
}
status=0
run_tests "$build" -LE web || status=1
if ! wait "$sanitize_build"; then
  echo "test.sh: the sanitizer build failed; the end of $sanitize/build.log:" >&2
  tail -40 "$sanitize/build.log" >&2
  exit 1
fi
# Every finding of the sanitizers fails its test; leaks inside the system's D-Bus library
# (SDL's audio start) are not the game's.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_tests "$sanitize" -LE "slow|web|fuzz|golden" || status=1
run_tests "$sanitize" -L fuzz || status=1
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
if ! wait "$web_build"; then
  echo "test.sh: the web build failed; the end of $web/build.log:" >&2
  tail -40 "$web/build.log" >&2
  exit 1
fi
grep -E "^  |^web download" "$web/build.log" | tail -6
run_tests "$build" -L web || status=1
exit $status
