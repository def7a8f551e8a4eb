# Shared pieces of the end-to-end tests: a private Xvfb, the game in a scratch working directory,
# its window, user-like close and key presses, bounded waits. Source it, then call e2e_init.
# Every wait here is bounded, and e2e_init arranges that Xvfb, the game and helpers are ended and
# the scratch directory removed however the test ends.

E2E_PIDS=()
E2E_DIR=""
XVFB_PID=""

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    [[ -n "$XVFB_PID" ]] && kill -TERM "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    [[ -n "$E2E_DIR" ]] && rm -rf "$E2E_DIR"
}

# e2e_init GAME SOURCE_DIR BINARY_DIR: sets GAME, SOURCE_DIR, BINARY_DIR, X11TOOL and E2E_DIR.
e2e_init() {
    GAME=$(realpath "$1")
    SOURCE_DIR=$(realpath "$2")
    BINARY_DIR=$(realpath "$3")
    X11TOOL="$BINARY_DIR/tests/e2e/x11tool"
    [[ -x "$GAME" ]] || e2e_fail "no game binary at $GAME"
    [[ -x "$X11TOOL" ]] || e2e_fail "no x11tool at $X11TOOL (build the x11tool target)"
    E2E_DIR=$(mktemp -d)
    # A home of the test's own: no player's settings reach the game, and its files stay here.
    export HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config"
    mkdir -p "$XDG_CONFIG_HOME"
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
}

e2e_now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

# Starts Xvfb on a display it picks itself (no clash with parallel tests) and exports DISPLAY.
start_xvfb() { start_xvfb_screens -screen 0 1024x768x24; }

# start_xvfb_screens SCREEN OPTIONS: the same with the screens given, as Xvfb takes them.
start_xvfb_screens() {
    local displayFile="$E2E_DIR/display"
    rm -f "$displayFile"  # a server started before left its number there
    Xvfb -displayfd 3 "$@" -noreset -nolisten tcp 3>"$displayFile" \
        >"$E2E_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i
    for ((i = 0; i < 100; i++)); do
        [[ -s "$displayFile" ]] && break
        sleep 0.05
    done
    [[ -s "$displayFile" ]] || e2e_fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
    export DISPLAY=":$(head -n1 "$displayFile")"
    for ((i = 0; i < 100; i++)); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    e2e_fail "display $DISPLAY does not answer"
}

# A working directory for one run of the game with the bundled data, when there is any.
make_workdir() {
    local dir
    dir=$(mktemp -d "$E2E_DIR/run.XXXX")
    [[ -d "$SOURCE_DIR/data" ]] && cp -r "$SOURCE_DIR/data/." "$dir/"
    echo "$dir"
}

# start_game WORKDIR: starts the game there; sets GAME_PID and GAME_START_MS.
start_game() {
    (cd "$1" && exec "$GAME") >"$1/game.out" 2>&1 &
    GAME_PID=$!
    GAME_START_MS=$(e2e_now_ms)
    E2E_PIDS+=("$GAME_PID")
}

# start_caption_spy FILE: records "<window> <caption>" lines of every new top-level window.
start_caption_spy() {
    "$X11TOOL" spy >"$1" 2>&1 &
    E2E_PIDS+=("$!")
    wait_for_line "$1" '^ready$' 5000 >/dev/null || e2e_fail "caption spy did not start"
}

# wait_for_line FILE REGEX TIMEOUT_MS: prints the first matching line; fails after the timeout.
wait_for_line() {
    local deadline=$(( $(e2e_now_ms) + $3 )) line
    while (( $(e2e_now_ms) < deadline )); do
        line=$(grep -m1 -E -- "$2" "$1" 2>/dev/null) && { echo "$line"; return 0; }
        sleep 0.005
    done
    return 1
}

# find_window PID [TIMEOUT_MS]: prints the id of the process's window.
find_window() {
    local deadline=$(( $(e2e_now_ms) + ${2:-10000} )) window
    while (( $(e2e_now_ms) < deadline )); do
        window=$(xdotool search --pid "$1" 2>/dev/null | head -n1)
        [[ -n "$window" ]] && { echo "$window"; return 0; }
        sleep 0.02
    done
    return 1
}

# What a user's close button does: the window is asked to close, not destroyed.
send_close() { "$X11TOOL" close "$1"; }

# wait_exit PID TIMEOUT_MS: waits for the game to end; sets EXIT_CODE and EXIT_MS, the time it
# took from this call. Kills the game and fails after the timeout.
wait_exit() {
    local pid=$1 start watchdog
    start=$(e2e_now_ms)
    (sleep "$(awk "BEGIN { print $2 / 1000 }")"; kill -KILL "$pid" 2>/dev/null) &
    watchdog=$!
    wait "$pid"
    EXIT_CODE=$?
    EXIT_MS=$(( $(e2e_now_ms) - start ))
    kill "$watchdog" 2>/dev/null
    wait "$watchdog" 2>/dev/null
    (( EXIT_CODE != 137 ))
}

# key_tap WINDOW KEY: the key held for 0.1 s, as a short press of a player.
key_tap() {
    timeout 2 xdotool windowfocus "$1"
    timeout 2 xdotool keydown "$2"
    sleep 0.1
    timeout 2 xdotool keyup "$2"
}

# key_hold WINDOW KEY SECONDS
key_hold() {
    timeout 2 xdotool windowfocus "$1"
    timeout 2 xdotool keydown "$2"
    sleep "$3"
    timeout 2 xdotool keyup "$2"
}
