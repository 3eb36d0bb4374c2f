#!/usr/bin/env bash
# How much of the project runs to convert one record from the command line:
# a --coverage build converts one four-line record (by content, and with
# --strict), and gcov counts the project's files with a line run and the
# lines run in them. Prints figures; asserts nothing.
#   bench/coverage.sh [SOURCE_DIR] [BUILD_DIR]
# SOURCE_DIR may be a checkout of another commit, to compare.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
src=$(cd "${1:-$top}" && pwd)
build=${2:-$src/build-coverage}
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMETTA_GUI=OFF -DBUILD_TESTING=OFF \
      -DCMAKE_CXX_FLAGS=--coverage -DCMAKE_EXE_LINKER_FLAGS=--coverage >/dev/null
cmake --build "$build" --target lumetta-convert >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '1\n00:01:02,500 --> 00:01:05,250\nHello\n\n' >"$work/in.srt"

for reading in default --strict; do
  find "$build" -name '*.gcda' -delete
  args=()
  [ "$reading" = default ] || args=("$reading")
  if ! "$build/src/cli/lumetta-convert" "${args[@]}" -o "$work/out.sub" "$work/in.srt" 2>/dev/null; then
    echo "$reading: not a reading of this build"
    continue
  fi
  # gcov's text for every object file, on standard output; a line run in
  # any of them counts once.
  (cd "$build" && find . -name '*.gcda' -print0 | xargs -0 -r gcov -t 2>/dev/null) |
    python3 -c '
import re, sys
src, reading = sys.argv[1], sys.argv[2]
run = {}
current = None
for line in sys.stdin:
    m = re.match(r"\s*-:\s*0:Source:(.*)", line)
    if m:
        path = m.group(1).strip()
        current = path if path.startswith(src + "/src/") else None
        continue
    if current is None:
        continue
    m = re.match(r"\s*([0-9]+)\*?:\s*([0-9]+):", line)
    if m and int(m.group(1)) > 0:
        run.setdefault(current, set()).add(int(m.group(2)))
lines = sum(len(v) for v in run.values())
print(f"{reading:9} {len(run)} files, {lines} lines run")
' "$src" "$reading"
done
