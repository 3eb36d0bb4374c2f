#!/usr/bin/env bash
# Renders the icon's PNG sizes and the Windows .ico from its SVG source.
# Run after changing data/icons/lumetta-converter.svg, and commit the results:
# the build takes them as they are, so building needs no SVG renderer.
set -euo pipefail
icons=$(cd "$(dirname "$0")/../data/icons" && pwd)
source "$(dirname "$0")/deps.sh"
need_packages librsvg2-bin imagemagick
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" "$icons/lumetta-converter.svg" -o "$icons/lumetta-converter-$size.png"
done
# The sizes Windows picks from: title bar, taskbar, Explorer's views.
convert "$icons"/lumetta-converter-{16,24,32,48,256}.png "$icons/lumetta-converter.ico"
