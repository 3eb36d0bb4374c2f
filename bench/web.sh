#!/usr/bin/env bash
# The page in the browser against lumetta-convert on the same 200 MiB .srt
# file, side by side, and a 1 GiB file in the page (bench/web_speed.mjs).
# Builds the page (tools/web.sh) and the program first unless given.
#
#   bash bench/web.sh [PAGE_DIR] [PROGRAM]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
page=${1:-}
program=${2:-}
if [ -z "$page" ]; then
  bash "$repo/tools/web.sh" >/dev/null
  page=$repo/dist/web
fi
if [ -z "$program" ]; then
  cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMETTA_GUI=OFF >/dev/null
  cmake --build "$repo/build" --target lumetta-convert >/dev/null
  program=$repo/build/src/cli/lumetta-convert
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O2 -o "$work/make_srt" "$repo/bench/make_srt.cpp"
"$work/make_srt" 200 "$work/film.srt"
"$work/make_srt" 1024 "$work/big.srt"
node "$repo/bench/web_speed.mjs" "$page" "$program" "$work/film.srt" "$work/big.srt" 3
du -b "$page"/* | sed "s|$page/||" | while read -r size name; do
  printf '  %-12s %8d bytes, %8d gzipped\n' "$name" "$size" "$(gzip -9c "$page/$name" | wc -c)"
done
printf '  %-12s %8d bytes, %8d gzipped\n' "in all" "$(cat "$page"/* | wc -c)" "$(for f in "$page"/*; do gzip -9c "$f"; done | wc -c)"
