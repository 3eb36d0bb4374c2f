#!/bin/sh
# The installed-style program in a real X server, driven from outside as a
# user would: type both paths, press Convert, check the bytes written, open
# About, close the main window, expect exit code 0.
# Usage: e2e_test.sh path/to/lumetta-converter   (exit 77: tools missing)
program=$1
here=${0%/*}
. "$here/x_session.sh"
x_session_start || exit $?
trap x_session_stop EXIT

work=$(mktemp -d)
printf '1\r\n00:01:02,500 --> 00:01:05,250\r\nHello\r\nWorld\r\n\r\n2\r\n00:10:00,000 --> 00:10:01,000\r\nBye\r\n' \
    >"$work/in.srt"
printf '{1562}{1631}Hello|World\r\n{15000}{15025}Bye\r\n' >"$work/expected.sub"

(cd "$work" && LC_ALL=C exec "$program") &
app=$!

fail() { echo "FAIL: $*"; kill "$app" 2>/dev/null; rm -rf "$work"; exit 1; }

main=$(x_wait_window "Lumetta Converter 0.5a by Dorvik") || fail "no main window"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3
# The program's icon, for the window manager's frame and task list (Qt hands
# on the sizes up to 48 x 48; without an icon of its own there is none).
if command -v xprop >/dev/null 2>&1; then
  xprop -id "$main" _NET_WM_ICON | grep -q "Icon (48 x 48)" || fail "no icon of the program's own"
fi

# The focus starts in the rate box; Tab goes to the input field, then past
# its browse button to the output field.
xdotool key --clearmodifiers Tab
xdotool type --delay 5 "$work/in.srt"
xdotool key --clearmodifiers Tab Tab
xdotool type --delay 5 "$work/out.sub"
# Convert: the middle of Button3 (2, 223, 233 x 25) in the client area.
xdotool mousemove --window "$main" 118 235 click 1

for _ in $(seq 50); do [ -s "$work/out.sub" ] && break; sleep 0.1; done
cmp "$work/expected.sub" "$work/out.sub" || fail "output bytes differ"

# About... (240, 223, 65 x 25), then close the main window with About open.
xdotool mousemove --window "$main" 272 235 click 1
x_wait_window "About Lumetta Converter" >/dev/null || fail "no About window"
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --clearmodifiers alt+F4

for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "still running after closing the main window"
wait "$app"
code=$?
rm -rf "$work"
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code"; exit 1; }
echo "PASS"
