# Sourced by the scripts that run the program on a private X server.
# Starts Xvfb on a free display and a window manager that honours the
# windows' frame hints; sets DISPLAY. Returns 77 when a tool is missing.

x_session_start() {
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool"; return 77; }
    done
    x_wm=""
    for wm in icewm openbox; do
        if command -v "$wm" >/dev/null 2>&1; then x_wm=$wm; break; fi
    done
    [ -n "$x_wm" ] || { echo "missing a window manager (icewm or openbox)"; return 77; }

    x_dir=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 800x600x24 -dpi 96 -nolisten tcp 3>"$x_dir/display" \
        >/dev/null 2>&1 &
    x_server=$!
    for _ in $(seq 50); do [ -s "$x_dir/display" ] && break; sleep 0.1; done
    [ -s "$x_dir/display" ] || { echo "Xvfb did not start"; return 1; }
    export DISPLAY=":$(cat "$x_dir/display")"
    # A runtime folder of the session's own (0700), which Qt asks for on
    # every start and warns of where there is none (as root, in a container).
    if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
        mkdir -m 700 "$x_dir/runtime"
        export XDG_RUNTIME_DIR="$x_dir/runtime"
    fi

    # A quiet IceWM: no task bar, a title font of the windows' own size.
    mkdir -p "$x_dir/icewm"
    cat >"$x_dir/icewm/preferences" <<'PREFS'
ShowTaskBar=0
TitleFontNameXft="sans-serif:size=8:bold"
TitleButtonsLeft="s"
TitleButtonsRight="xmi"
TitleButtonsSupported="xmis"
PREFS
    ICEWM_PRIVCFG="$x_dir/icewm" "$x_wm" >/dev/null 2>&1 &
    x_wm_pid=$!
    sleep 1
}

x_session_stop() {
    kill "$x_wm_pid" "$x_server" 2>/dev/null
    wait "$x_wm_pid" "$x_server" 2>/dev/null
    rm -rf "$x_dir"
}

# Waits for a top-level window with exactly this title; prints its id.
x_wait_window() {
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
