#!/usr/bin/env bash
# The Release build (-O3) of everything, the windows, tests, benchmarks and
# fuzz replays included, with g++ and every warning an error. The build must
# print no warning at all.
#
#   LUMETTA_RELEASE_BUILD   build folder (default build-release)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMETTA_RELEASE_BUILD:-$repo/build-release}
source "$repo/tools/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS=-Werror -DLUMETTA_GUI=ON -DBUILD_TESTING=ON -DLUMETTA_BENCH=ON >/dev/null
# From scratch, so that every file is compiled and every warning shows.
cmake --build "$build" --target clean
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
cmake --build "$build" -j2 >"$log" 2>&1 || status=$?
if [ $status -ne 0 ] || grep -q 'warning:' "$log"; then
  grep -E -A3 'warning:|error:' "$log" >&2 || tail -n 40 "$log" >&2
  echo "Release build: warnings or errors (see above)" >&2
  exit 1
fi
echo "Release build with -Werror: no warnings"
