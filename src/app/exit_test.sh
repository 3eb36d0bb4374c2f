#!/bin/sh
# The program ends with exit code 0 after each kind of modal window it
# shows: the open dialog and the save dialog cancelled, the error box for a
# rate that is not a number, and that box followed by the About window left
# open. Each case is its own run in a real X server with a window manager;
# the main window is closed as a user closes it (Alt+F4).
# Usage: exit_test.sh path/to/lumetta-converter   (exit 77: tools missing)
program=$1
here=${0%/*}
. "$here/x_session.sh"
x_session_start || exit $?
trap x_session_stop EXIT

failures=0
fail() { echo "FAIL ($case): $*"; failures=$((failures + 1)); }

# Waits until the active window is (or, with "!", is not) the given one.
wait_active() {
    for _ in $(seq 50); do
        active=$(xdotool getactivewindow 2>/dev/null)
        if [ "$1" = "!" ]; then [ -n "$active" ] && [ "$active" != "$2" ] && return 0
        else [ "$active" = "$1" ] && return 0; fi
        sleep 0.1
    done
    return 1
}

# Presses a button of the main window at its middle, in client coordinates.
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

run_case() {
    case=$1
    work=$(mktemp -d)
    (cd "$work" && LC_ALL=C exec "$program") 2>/dev/null &
    app=$!
    if ! main=$(x_wait_window "Lumetta Converter 0.5a by Dorvik"); then
        fail "no main window"; kill "$app" 2>/dev/null; wait "$app"; rm -rf "$work"; return
    fi
    xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
    wait_active "$main" || fail "main window not active"

    case $case in
    open-dialog|save-dialog)
        # Button1 (272, 25 in GroupBox2 at 2, 61), Button2 (272, 17 in
        # GroupBox3 at 2, 121), both 25 x 17.
        if [ "$case" = open-dialog ]; then click 286 94; else click 286 146; fi
        wait_active ! "$main" || fail "no dialog"
        xdotool key --clearmodifiers Escape
        ;;
    error-box|error-box-then-about)
        # The focus starts in the rate box; Convert is Button3 (2, 223, 233 x 25).
        xdotool key --clearmodifiers ctrl+a
        xdotool type --delay 5 abc
        click 118 235
        box=$(x_wait_window "Lumetta Converter") || fail "no error box"
        wait_active "$box" || fail "error box not active"
        xdotool key --clearmodifiers Return
        ;;
    esac
    wait_active "$main" || fail "main window not active again"
    if [ "$case" = error-box-then-about ]; then
        click 272 235  # Button4, About... (240, 223, 65 x 25)
        x_wait_window "About Lumetta Converter" >/dev/null || fail "no About window"
        xdotool windowactivate --sync "$main" 2>/dev/null
    fi

    xdotool key --clearmodifiers alt+F4
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app" 2>/dev/null; then
        fail "still running after closing the main window"
        kill "$app"
    fi
    wait "$app"
    code=$?
    [ "$code" -eq 0 ] || fail "exit code $code"
    rm -rf "$work"
}

for c in open-dialog save-dialog error-box error-box-then-about; do run_case "$c"; done
[ "$failures" -eq 0 ] || exit 1
echo "PASS"
