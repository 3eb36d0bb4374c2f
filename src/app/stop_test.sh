#!/bin/sh
# A stop signal to the window program while it converts: the run stops, what
# it wrote goes, and the program ends with 128 + the signal. The second part
# is a FIFO whose reader reads nothing, so the run is sure to be under way
# when the signal comes: still reading, or waiting to write to that part.
# Outside a conversion the program does not catch the signal.
# Usage: stop_test.sh path/to/lumetta-converter   (exit 77: tools missing)
program=$1
here=${0%/*}
. "$here/x_session.sh"
x_session_start || exit $?
trap x_session_stop EXIT

work=$(mktemp -d)
# About 9 MB: one subtitle a second for 50 hours, the split after 28 hours,
# so the second part gets far more than the FIFO holds.
awk 'BEGIN { for (s = 1; s <= 180000; s++)
    printf "%d\r\n%02d:%02d:%02d,000 --> %02d:%02d:%02d,500\r\nText of subtitle %d\r\n\r\n",
        s, s / 3600, s / 60 % 60, s % 60, s / 3600, s / 60 % 60, s % 60, s }' >"$work/in.srt"
mkfifo "$work/in1.sub"
# Opened for reading and writing, the FIFO opens at once and has a reader.
exec 3<>"$work/in1.sub"

(cd "$work" && LC_ALL=C exec "$program") 2>/dev/null &
app=$!

fail() { echo "FAIL: $*"; kill -9 "$app" 2>/dev/null; rm -rf "$work"; exit 1; }

# Whether the program catches SIGHUP, SIGINT or SIGTERM now (the low bits of
# its caught-signal mask).
catches_stop_signals() {
    mask=$(awk '/^SigCgt:/ { print substr($2, length($2) - 3) }' "/proc/$app/status")
    [ $((0x$mask & 0x4003)) -ne 0 ]
}

main=$(x_wait_window "Lumetta Converter 0.5a by Dorvik") || fail "no main window"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3
catches_stop_signals && fail "stop signals caught before any conversion"

xdotool key --clearmodifiers Tab
xdotool type --delay 5 "$work/in.srt"
xdotool key --clearmodifiers Tab Tab
xdotool type --delay 5 "$work/in.sub"
# The split box (2, 176, 95 x 17), then its seconds field (104, 176, 33 x 17).
xdotool mousemove --window "$main" 20 184 click 1
xdotool mousemove --window "$main" 120 184 click 1
xdotool type --delay 5 "100000"
# Convert: the middle of Button3 (2, 223, 233 x 25) in the client area.
xdotool mousemove --window "$main" 118 235 click 1

for _ in $(seq 100); do catches_stop_signals && break; sleep 0.05; done
catches_stop_signals || fail "no conversion under way"
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "still running after SIGTERM"
wait "$app"
code=$?
exec 3<&-
left=$(cd "$work" && ls -A | tr '\n' ' ')
rm -rf "$work"
[ "$code" -eq 143 ] || { echo "FAIL: exit code $code"; exit 1; }
[ "$left" = "in.srt in1.sub " ] || { echo "FAIL: left behind: $left"; exit 1; }
echo "PASS"
