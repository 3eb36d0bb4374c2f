#!/bin/sh
# Runs one Windows program under 64-bit Wine (never the 32-bit loader, which
# these machines cannot run). The prefix comes from WINEPREFIX, else a
# private one in the user's home.
: "${WINEPREFIX:=$HOME/.wine-lumetta}"
: "${WINEDEBUG:=-all}"
export WINEPREFIX WINEDEBUG
WINE64=${WINE64:-/usr/lib/wine/wine64}
[ -x "$WINE64" ] || WINE64=wine64
# Programs that start other programs find the loader through this.
export WINELOADER="${WINELOADER:-$WINE64}"
exec "$WINE64" "$@"
