#!/usr/bin/env bash
# The command line and the conversion core cross-built for 64-bit Arm Linux
# (long double is binary128 there) and for 32-bit x86 Linux (the portable
# paths of the 32-bit Windows program), their tests run under qemu.
#
#   LUMETTA_AARCH64_BUILD, LUMETTA_I686_BUILD   build folders
#                                               (default build-aarch64, build-i686)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/tools/deps.sh"
need_packages cmake ninja-build googletest qemu-user-static g++-aarch64-linux-gnu g++-i686-linux-gnu
start=$(date +%s)

for target in aarch64 i686; do
  case $target in
    aarch64) build=${LUMETTA_AARCH64_BUILD:-$repo/build-aarch64} qemu="qemu-aarch64-static -L /usr/aarch64-linux-gnu" ;;
    i686) build=${LUMETTA_I686_BUILD:-$repo/build-i686} qemu="qemu-i386-static -L /usr/i686-linux-gnu" ;;
  esac
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-linux-$target.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DLUMETTA_GUI=OFF -DBUILD_TESTING=ON >/dev/null
  cmake --build "$build" -j2
  echo "$target built in $(( $(date +%s) - start )) s"
  ctest --test-dir "$build" -j2 --output-on-failure --timeout 900

  # The shipped program, run as a user would, on the example of the usual shape.
  scratch=$(mktemp -d)
  printf '1\r\n00:01:02,500 --> 00:01:05,250\r\nHello\r\nWorld\r\n\r\n2\r\n00:00:00,200 --> 00:00:02,120\r\nA\r\n\r\n' \
    >"$scratch/in.srt"
  $qemu "$build/src/cli/lumetta-convert" -o "$scratch/out.sub" "$scratch/in.srt"
  printf '{1562}{1631}Hello|World\r\n{4}{52}A\r\n' | cmp - "$scratch/out.sub"
  rm -rf "$scratch"
  echo "$target tests passed in $(( $(date +%s) - start )) s"
done
