#!/bin/sh
# Runs one Windows program under 64-bit Wine (never the 32-bit loader, which
# these machines cannot run). The prefix comes from WINEPREFIX, else a
# private one in the user's home; it is made on first use.
set -e
: "${WINEPREFIX:=$HOME/.wine-lumetta}"
: "${WINEDEBUG:=-all}"
export WINEPREFIX WINEDEBUG
WINE64=${WINE64:-/usr/lib/wine/wine64}
[ -x "$WINE64" ] || WINE64=wine64
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver64}
[ -x "$WINESERVER" ] || WINESERVER=wineserver
# Programs that start other programs find the loader through this.
export WINELOADER="${WINELOADER:-$WINE64}"

# A new prefix, once, even when several tests start at the same time.
if [ ! -f "$WINEPREFIX/.lumetta-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.lumetta-ready" ]; then
      "$WINE64" wineboot -i >/dev/null 2>&1 || true
      # Wine's own fonts ("MS Sans Serif" among them) are listed in the new
      # prefix but not copied into it.
      cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
      # No window manager runs on a test display: Wine draws the frames
      # itself and waits for none to take or release a window.
      for setting in Decorated Managed; do
        "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v $setting /d N /f >/dev/null 2>&1
      done
      "$WINESERVER" -w 2>/dev/null || true
      touch "$WINEPREFIX/.lumetta-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

exec "$WINE64" "$@"
