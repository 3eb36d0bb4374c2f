#!/bin/sh
# What the window manager is told about the two windows, read back with
# xprop in a real X server under IceWM (or Openbox): the main window's
# fixed frame offers only moving and closing, and stays as it is when the
# window manager's keys for full screen and maximise are pressed; both
# windows carry the application title as their icon name, which taskbars
# show, and keep their own captions.
# Usage: frame_hints_test.sh path/to/lumetta-converter   (exit 77: tools missing)
program=$1
here=${0%/*}
. "$here/x_session.sh"
command -v xprop >/dev/null 2>&1 || { echo "missing xprop"; exit 77; }
x_session_start || exit $?
trap 'kill "$app" 2>/dev/null; x_session_stop' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The value of one property, as xprop prints it after " = ".
property() { xprop -id "$1" "$2" | sed -n 's/^[^=]* = //p'; }

(cd "$(mktemp -d)" && LC_ALL=C exec "$program") 2>/dev/null &
app=$!
main=$(x_wait_window "Lumetta Converter 0.5a by Dorvik") || { echo "FAIL: no main window"; exit 1; }
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3

# Motif hints: flags, functions, decorations. Functions: resize 0x2,
# move 0x4, minimise 0x8, maximise 0x10, close 0x20; decoration of a
# resize handle 0x4.
hints=$(property "$main" _MOTIF_WM_HINTS)
functions=$(echo "$hints" | cut -d, -f2)
decorations=$(echo "$hints" | cut -d, -f3)
[ $((functions)) -eq $((0x24)) ] || fail "functions $functions, not move and close only ($hints)"
[ $((decorations & 0x4)) -eq 0 ] || fail "a resize handle among the decorations ($hints)"

if [ "$x_wm" = icewm ]; then
    allowed=$(property "$main" _NET_WM_ALLOWED_ACTIONS)
    for action in MOVE CLOSE; do
        echo "$allowed" | grep -q "_NET_WM_ACTION_$action\b" || fail "$action not allowed: $allowed"
    done
    for action in RESIZE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
        echo "$allowed" | grep -q "_NET_WM_ACTION_$action\b" && fail "$action allowed: $allowed"
    done
    # IceWM offers full screen to every window; the window declines it.
    before=$(xdotool getwindowgeometry "$main" | tail -n 2)
    for keys in alt+F11 alt+F10; do
        xdotool key --clearmodifiers "$keys"
        sleep 0.5
        after=$(xdotool getwindowgeometry "$main" | tail -n 2)
        [ "$after" = "$before" ] || fail "$keys changed the window: $before -> $after"
        property "$main" _NET_WM_STATE | grep -Eq 'FULLSCREEN|MAXIMIZED' &&
            fail "$keys left the state $(property "$main" _NET_WM_STATE)"
    done
fi

# About... (240, 223, 65 x 25)
xdotool mousemove --window "$main" 272 235 click 1
about=$(x_wait_window "About Lumetta Converter") || fail "no About window"
for window in "$main" ${about:+"$about"}; do
    [ "$(property "$window" WM_ICON_NAME)" = '"Lumetta Converter"' ] ||
        fail "WM_ICON_NAME of $window: $(property "$window" WM_ICON_NAME)"
    [ "$(property "$window" _NET_WM_ICON_NAME)" = '"Lumetta Converter"' ] ||
        fail "_NET_WM_ICON_NAME of $window: $(property "$window" _NET_WM_ICON_NAME)"
done
[ "$(property "$main" _NET_WM_NAME)" = '"Lumetta Converter 0.5a by Dorvik"' ] ||
    fail "main window caption $(property "$main" _NET_WM_NAME)"

# One taskbar entry, the main window's: the About window skips the taskbar,
# each time it is shown, and keeps its frame's buttons; minimised, About...
# brings it back, as the taskbar no longer can.
property "$main" _NET_WM_STATE | grep -q SKIP_TASKBAR && fail "the main window skips the taskbar"
if [ -n "$about" ]; then
    property "$about" _NET_WM_STATE | grep -q SKIP_TASKBAR || fail "About has a taskbar entry"
    if [ "$x_wm" = icewm ]; then
        allowed=$(property "$about" _NET_WM_ALLOWED_ACTIONS)
        for action in RESIZE MINIMIZE MAXIMIZE_HORZ CLOSE; do
            echo "$allowed" | grep -q "_NET_WM_ACTION_$action\b" || fail "About: $action not allowed: $allowed"
        done
    fi
    xdotool windowminimize --sync "$about" 2>/dev/null || xdotool windowminimize "$about"
    sleep 0.5
    xdotool mousemove --window "$main" 272 235 click 1
    sleep 0.5
    xprop -id "$about" WM_STATE | grep -q 'window state: Normal' ||
        fail "About... left the minimised About window $(xprop -id "$about" WM_STATE | grep 'window state')"
    # Closed as a user closes it (the window manager's Alt+F4), then shown again.
    xdotool windowactivate --sync "$about" 2>/dev/null || xdotool windowfocus --sync "$about"
    xdotool key --clearmodifiers alt+F4
    sleep 0.5
    xprop -id "$about" WM_STATE | grep -q 'window state: Normal' && fail "About not closed by Alt+F4"
    xdotool mousemove --window "$main" 272 235 click 1
    about=$(x_wait_window "About Lumetta Converter") || fail "no About window the second time"
    sleep 0.3
    property "$about" _NET_WM_STATE | grep -q SKIP_TASKBAR || fail "About shown again has a taskbar entry"
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
