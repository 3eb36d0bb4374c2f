#!/usr/bin/env bash
# The page in the browser: built with Debian's emscripten (tools/web.sh),
# its engine held against the native program under node on many generated
# files, the fuzzers' inputs and every code page (web/tests/oracle.mjs), and
# the page itself in Debian's chromium, headless (web/tests/page_test.mjs):
# every download against lumetta-convert, no request after loading,
# axe-core, the keyboard, screenshots.
#
#   LUMETTA_WEB_BUILD      the emscripten build folder (default build-web)
#   LUMETTA_WEB_NATIVE     the native build folder (default build-web-native)
#   LUMETTA_WEB_SHOTS      where the screenshots go (default build-web/screenshots)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/tools/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" chromium
start=$(date +%s)

bash "$repo/tools/web.sh"
echo "page built in $(( $(date +%s) - start )) s"
native=${LUMETTA_WEB_NATIVE:-$repo/build-web-native}
cmake -S "$repo" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMETTA_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$native" --target lumetta-convert -j4 >/dev/null
export LUMETTA_CONVERT=$native/src/cli/lumetta-convert

cd "$repo/web"
node tests/oracle.mjs "${LUMETTA_WEB_BUILD:-$repo/build-web}/web/lumetta-web.js" "$repo"
node tests/page_test.mjs "$repo/dist/web" "${LUMETTA_WEB_SHOTS:-${LUMETTA_WEB_BUILD:-$repo/build-web}/screenshots}"
echo "web tests passed in $(( $(date +%s) - start )) s"
