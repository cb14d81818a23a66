#!/usr/bin/env bash
# The format check on a small tree: it passes formatted files and names a planted fault.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../tools/check_format.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
cp "$here/../../.clang-format" "$tree/"
mkdir -p "$tree/game"
printf 'int Twice(int x) {\n    if (x < 0) return 0;\n    return 2 * x;\n}\n' > "$tree/game/Good.cpp"
"$check" -r "$tree" > "$tree/out.txt" || { echo "a formatted tree failed the check:"; cat "$tree/out.txt"; exit 1; }
# The planted faults: a body on the wrong indent and a brace on its own line, in two files, so
# that the check is seen to name every file and not stop at the first.
printf 'int Thrice(int x)\n{\n  return 3*x;\n}\n' > "$tree/game/Bad.cpp"
printf 'int Four(int x)\n{\n  return 4*x;\n}\n' > "$tree/game/Worse.cpp"
if "$check" -r "$tree" > "$tree/out.txt" 2>&1; then
  echo "the check passed a file that is not formatted"; exit 1
fi
for bad in game/Bad.cpp game/Worse.cpp; do
  grep -q "^$bad: not formatted" "$tree/out.txt" || { echo "the check did not name $bad:"; cat "$tree/out.txt"; exit 1; }
done
grep -q "2 file(s) not formatted" "$tree/out.txt" || { echo "the check miscounted:"; cat "$tree/out.txt"; exit 1; }
if grep -q "Good.cpp" "$tree/out.txt"; then echo "the check named a formatted file"; exit 1; fi
echo "ok"
