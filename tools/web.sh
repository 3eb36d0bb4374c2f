#!/usr/bin/env bash
# The page in the browser: the command line compiled to WebAssembly with
# Debian's emscripten, built into dist/web/ and packed as
# dist/lumetta-converter-web-VERSION.zip. Installs what is missing (as root;
# otherwise it names the apt-get line and stops).
#
#   LUMETTA_WEB_BUILD   build folder (default build-web)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMETTA_WEB_BUILD:-$repo/build-web}
source "$repo/tools/deps.sh"

# Debian's emscripten, with its acorn; node and npm unless some are there.
wanted=(emscripten cmake ninja-build zip)
command -v node >/dev/null || wanted+=(nodejs)
command -v npm >/dev/null || wanted+=(npm)
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  echo "tools/web.sh needs: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
need_packages "${wanted[@]}"
# Debian's emscripten finds acorn where Debian's node keeps its modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

version=$(sed -n 's/^project(LumettaConverter VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
emcmake cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMETTA_GUI=OFF -DBUILD_TESTING=OFF \
  >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
cmake --build "$build" --target lumetta-web -j"${LUMETTA_JOBS:-4}" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }

# fflate goes into the page; the test tools stay beside it.
(cd "$repo/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
rm -rf "$repo/dist/web"
node "$repo/web/assemble.js" "$build/web/lumetta-web.js" "$repo/dist/web" "$version"
zipfile="$repo/dist/lumetta-converter-web-$version.zip"
rm -f "$zipfile"
(cd "$repo/dist" && find web | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$zipfile")
echo "The page: $repo/dist/web/index.html, packed as $zipfile"
