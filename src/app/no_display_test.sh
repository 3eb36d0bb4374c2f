#!/bin/sh
# Without a display the program says so in one line on stderr and ends with
# exit code 1: started with no DISPLAY at all, and with one that nobody serves.
# Usage: no_display_test.sh path/to/lumetta-converter
program=$1
failures=0

# A display number without a server.
free=99
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

check() {  # name, expected stderr, env arguments...
    name=$1 expected=$2
    shift 2
    out=$(mktemp) err=$(mktemp)
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" >"$out" 2>"$err" </dev/null
    code=$?
    [ "$code" -eq 1 ] || { echo "FAIL ($name): exit code $code"; failures=$((failures + 1)); }
    [ "$(cat "$err")" = "$expected" ] || {
        echo "FAIL ($name): stderr was:"; cat "$err"; failures=$((failures + 1)); }
    [ -s "$out" ] && { echo "FAIL ($name): wrote to stdout"; failures=$((failures + 1)); }
    rm -f "$out" "$err"
}

check "no DISPLAY" "lumetta-converter: cannot open a display (DISPLAY is not set)" -u DISPLAY
check "empty DISPLAY" "lumetta-converter: cannot open a display (DISPLAY is not set)" DISPLAY=
check "no server" "lumetta-converter: cannot open a display (could not connect to display :$free)" \
    DISPLAY=":$free"

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
