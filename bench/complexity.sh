#!/usr/bin/env bash
# The functions of the engine, the command line and sysutils whose
# cognitive complexity (clang-tidy's readability-function-cognitive-complexity)
# is above its default threshold, 25: each with its score, then how many.
# Tests, the test helpers (testing/) and the whole-run tests (tests/) are
# left out. Prints figures; asserts nothing.
#   bench/complexity.sh [BUILD_DIR]
# BUILD_DIR (default build-complexity) is configured, without the windows,
# with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON; clang-tidy reads its
# compile_commands.json.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-complexity}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy) ||
  { echo "complexity: clang-tidy 14 is not installed" >&2; exit 2; }

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMETTA_GUI=OFF \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# Headers made by the build (the version, say) are there before the check.
cmake --build "$build" --target lumetta-convert -j4 >/dev/null

cd "$top"
sources=$(find src/conversion src/cli src/sysutils -name '*.cpp' \
            ! -name '*_test.cpp' ! -path '*/testing/*' ! -path '*/tests/*' | sort)
# Only the sources this system compiles are in the database (one of
# file_system_posix.cpp and file_system_win32.cpp, say).
compiled=$(python3 - "$build/compile_commands.json" $sources <<'EOF'
import json, os, sys
known = {os.path.realpath(e["file"]) for e in json.load(open(sys.argv[1]))}
print("\n".join(f for f in sys.argv[2:] if os.path.realpath(f) in known))
EOF
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2086  # one source a word
printf '%s\n' $compiled |
  xargs -P4 -I{} sh -c '"$0" -p "$1" --quiet \
      -checks="-*,readability-function-cognitive-complexity" \
      -header-filter="src/(conversion|cli|sysutils)/" "$2" 2>/dev/null || true' \
      "$tidy" "$build" {} >"$work/out"
# A header's function is told once however many sources include it; test
# headers are left out here too.
# (None found is a finding too, not a failure.)
{ grep -E 'warning: function .* has cognitive complexity of [0-9]+' "$work/out" || true; } |
  sed -E "s|^$top/||; s|: warning: function '([^']*)' has cognitive complexity of ([0-9]+).*|\t\1\t\2|" |
  { grep -vE '(_test\.(cpp|h)|/testing/|/tests/)' || true; } | sort -u |
  awk -F'\t' '{ printf "%4d  %s  %s\n", $3, $2, $1 }' | sort -k1,1nr -k3 >"$work/list"
cat "$work/list"
echo "functions above 25: $(wc -l <"$work/list")"
