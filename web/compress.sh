#!/usr/bin/env bash
# Finishes the page's folder and prints the download a phone makes: the app's manifest and
# icons beside the page, the offline copy's script (web/sw.js) with this build's version (a hash
# of the files it keeps), then every file the page fetches gzipped (served as is to browsers
# that take gzip, which all do).
set -euo pipefail
dir="$1"
web="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$dir/icons"
cp "$web/jisang.webmanifest" "$dir/"
cp "$web"/icons/*.png "$dir/icons/"
kept=(jisang.html jisang.js jisang.wasm jisang.data jisang.webmanifest icons/icon-192.png icons/icon-512.png
      icons/favicon-32.png)
for f in "${kept[@]}"; do
  [ -f "$dir/$f" ] || { echo "compress: $dir/$f is missing" >&2; exit 1; }
done
version="$(cd "$dir" && cat "${kept[@]}" | sha256sum | cut -c1-16)"
files="$(printf '"%s", ' "${kept[@]}")"
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|${files%, }|" "$web/sw.js" >"$dir/sw.js.new"
cmp -s "$dir/sw.js.new" "$dir/sw.js" 2>/dev/null && rm "$dir/sw.js.new" || mv "$dir/sw.js.new" "$dir/sw.js"
total=0
for f in "${kept[@]}" probe.txt sw.js; do
  [ -f "$dir/$f" ] || { echo "compress: $dir/$f is missing" >&2; exit 1; }
  if [ ! -f "$dir/$f.gz" ] || [ "$dir/$f" -nt "$dir/$f.gz" ]; then gzip -9 -n -k -f "$dir/$f"; fi
  raw=$(stat -c %s "$dir/$f"); packed=$(stat -c %s "$dir/$f.gz")
  total=$((total + packed))
  awk -v f="$f" -v r="$raw" -v p="$packed" 'BEGIN { printf "  %-20s %6.3f MB, %6.3f MB gzipped\n", f, r / 1e6, p / 1e6 }'
done
awk -v t="$total" 'BEGIN { printf "web download: %.2f MB in all\n", t / 1e6 }'
