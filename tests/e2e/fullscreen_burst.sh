#!/usr/bin/env bash
# Bursts of fullscreen toggles cost the game next to nothing: without a window manager every press
# is refused at once, and under one (openbox) presses made while a switch settles are gathered
# into one. Either way the game keeps playing, and a close right after the burst ends it within
# 200 ms.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
e2e_init "$@"
start_xvfb

# start_focused_play: the game in play, its window focused.
start_focused_play() {
    run_until_play "$(make_workdir 0,4,0)" 60000
    timeout 2 xdotool windowfocus "$WINDOW"
}

# burst_then_close LABEL PRESSES DELAY_MS: that many F11 presses, then a close at once.
burst_then_close() {
    local keys=()
    for ((i = 0; i < $2; i++)); do keys+=(F11); done
    timeout 10 xdotool key --delay "$3" "${keys[@]}"
    kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "$1: the game ended by itself"
    send_close "$WINDOW"
    wait_exit "$GAME_PID" 5000 || e2e_fail "$1: the game did not end within 5 s of the close"
    ((EXIT_CODE == 0)) || e2e_fail "$1: exit code $EXIT_CODE after the close"
    ((EXIT_MS <= 200)) || e2e_fail "$1: the close took $EXIT_MS ms"
    echo "$1: closed, exit code 0 after $EXIT_MS ms"
}

# --- Without a window manager -------------------------------------------------------------------
start_focused_play
burst_then_close "20 presses 10 ms apart, no window manager" 20 10

# --- Under openbox: the switches themselves are granted -----------------------------------------
start_wm
start_focused_play
burst_then_close "300 presses 4 ms apart under openbox" 300 4

echo "PASS"
