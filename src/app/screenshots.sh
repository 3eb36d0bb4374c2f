#!/bin/sh
# Takes the pictures in docs/ from the built program under Xvfb:
#   src/app/screenshots.sh path/to/lumetta-converter docs/
# Needs Xvfb, xdotool, ImageMagick's import and IceWM (or Openbox).
program=$1
out=${2:-docs}
here=${0%/*}
. "$here/x_session.sh"
command -v import >/dev/null 2>&1 || { echo "missing import (imagemagick)"; exit 77; }
x_session_start || exit $?
trap x_session_stop EXIT
mkdir -p "$out"

(cd "$(mktemp -d)" && LC_ALL=C exec "$program") &
app=$!
main=$(x_wait_window "Lumetta Converter 0.5a by Dorvik") || exit 1
sleep 1
import -frame -window "$main" "$out/main-window.png"

xdotool mousemove --window "$main" 272 235 click 1
about=$(x_wait_window "About Lumetta Converter") || exit 1
sleep 1
import -frame -window "$about" "$out/about-window.png"
kill "$app"
