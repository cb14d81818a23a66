#!/usr/bin/env bash
# Configures and builds into build/ (or $JISANG_BUILD_DIR). Arguments are CMake options
# (-DJISANG_WERROR=ON); they are applied to an existing build tree too, and stay in its cache.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${JISANG_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$build" -j "$(nproc)"
