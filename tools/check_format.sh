#!/usr/bin/env bash
# Checks that the C++ sources are formatted as .clang-format says, and names each file that is
# not (with the first lines clang-format would change). Exits 1 when any is not.
#
#   tools/check_format.sh            # every tracked .cpp and .h of the tree
#   tools/check_format.sh -r ROOT    # every .cpp and .h under ROOT (its own .clang-format)
#   tools/check_format.sh -i         # formats them in place instead
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fix=0
while getopts "r:ih" opt; do
  case "$opt" in
    r) root="$(cd "$OPTARG" && pwd)" ;;
    i) fix=1 ;;
    h) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "check_format: unknown option (try -h)" >&2; exit 2 ;;
  esac
done
tool=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then tool="$candidate"; break; fi
done
if [ -z "$tool" ]; then
  echo "check_format: clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
cd "$root"
if git -C "$root" rev-parse --show-toplevel >/dev/null 2>&1 && [ "$(git -C "$root" rev-parse --show-toplevel)" = "$root" ]; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)
fi
if [ "$fix" -eq 1 ]; then
  "$tool" -i "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! diff -q "$f" <("$tool" "$f") >/dev/null; then
    echo "$f: not formatted as .clang-format says; the first change:"
    { diff "$f" <("$tool" "$f") || true; } | head -6 | sed 's/^/    /'
    bad=$((bad + 1))
  fi
done
if [ "$bad" -gt 0 ]; then
  echo "$bad file(s) not formatted; tools/check_format.sh -i formats them" >&2
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
