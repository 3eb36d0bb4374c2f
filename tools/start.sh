#!/usr/bin/env bash
# Builds Lumetta Converter and starts it. Without a display it says so and
# converts the bundled example with the command-line converter instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/deps.sh"
need_packages "${BUILD_PACKAGES[@]}"

build=$top/build
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/src/app/lumetta-converter"
fi

echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): the window cannot be shown."
echo "Converting the example with the command-line converter instead, to standard output:"
echo "  $build/src/cli/lumetta-convert --rate 25 -o - examples/sample.srt"
# Nothing is written beside the example, nor left behind in a folder.
"$build/src/cli/lumetta-convert" --rate 25 -o - "$top/examples/sample.srt"
