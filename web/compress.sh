#!/usr/bin/env bash
# Gzips what the page fetches (served as is to browsers that take gzip, which all do) and
# prints the sizes: the download a phone makes.
set -euo pipefail
dir="$1"
total=0
for f in jisang.html jisang.js jisang.wasm jisang.data probe.txt; do
  [ -f "$dir/$f" ] || { echo "compress: $dir/$f is missing" >&2; exit 1; }
  if [ ! -f "$dir/$f.gz" ] || [ "$dir/$f" -nt "$dir/$f.gz" ]; then gzip -9 -n -k -f "$dir/$f"; fi
  raw=$(stat -c %s "$dir/$f"); packed=$(stat -c %s "$dir/$f.gz")
  total=$((total + packed))
  awk -v f="$f" -v r="$raw" -v p="$packed" 'BEGIN { printf "  %-12s %6.2f MB, %5.2f MB gzipped\n", f, r / 1e6, p / 1e6 }'
done
awk -v t="$total" 'BEGIN { printf "web download: %.2f MB in all\n", t / 1e6 }'
