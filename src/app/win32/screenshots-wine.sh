#!/bin/sh
# Takes the pictures docs/main-window-wine.png and docs/about-window-wine.png
# from the built 64-bit Windows program under Wine on Xvfb:
#   src/app/win32/screenshots-wine.sh build-win64/src/app/lumetta-converter.exe docs/
# Needs wine64, Xvfb, xdotool and ImageMagick's import. WINEPREFIX as for
# the tests (default: a prefix beside the program's build folder).
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=${2:-docs}
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../../cmake/wine-run.sh
: "${WINEPREFIX:=$(dirname "$program")/../../wineprefix}"
export WINEPREFIX WINEDEBUG=-all
for tool in Xvfb xdotool import; do
  command -v $tool >/dev/null 2>&1 || { echo "missing $tool"; exit 77; }
done
mkdir -p "$out"

display=:$(( 50 + $$ % 40 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT

wait_window() {  # title -> X window id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] &&
      { echo "$id"; return 0; }
    sleep 0.2
  done
  echo "no window \"$1\"" >&2
  return 1
}

(cd "$(mktemp -d)" && exec "$wine_run" "$program") &
app=$!
main=$(wait_window "Lumetta Converter 0.5a by Dorvik")
sleep 1
import -window "$main" "$out/main-window-wine.png"

# "About..." is at 240, 223 (65 x 25) in the main window's client area.
eval "$(xdotool getwindowgeometry --shell "$main")"
frame=$(( (WIDTH - 310) / 2 ))
caption=$(( HEIGHT - 312 - frame ))
xdotool mousemove $(( X + frame + 272 )) $(( Y + caption + 235 )) click 1
about=$(wait_window "About Lumetta Converter")
sleep 1
import -window "$about" "$out/about-window-wine.png"
