#!/usr/bin/env bash
# Play under a window manager (openbox) with the display keys and screenshots pressed over and over
# for 20 s, every window exposed between the bursts: the window thread switches fullscreen, steps
# the factor and repaints while screenshots are encoded beside it. The game keeps playing, every
# screenshot is a whole PNG, a close ends the game with exit code 0, and (in a ThreadSanitizer
# build, which scripts/sanitize runs it in) no data race is reported.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
e2e_init "$@"

pictures="$HOME/Pictures"
# Room for the window at 2 with its frame, as the factor keys need.
screen 1920x1080
start_wm

# An instrumented game takes its time to start.
start_in_play 240000

bursts=0
deadline=$(($(e2e_now_ms) + 20000))
while (($(e2e_now_ms) < deadline)); do
    kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended in burst $bursts: $(cat "$PLAY_DIR/game.out")"
    timeout 2 xdotool windowfocus "$WINDOW"
    timeout 10 xdotool key --delay 20 F11 ctrl+KP_Add F12 ctrl+minus F12 alt+Return
    xrefresh
    bursts=$((bursts + 1))
done
sleep 1  # the last screenshots written
kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended after the bursts: $(cat "$PLAY_DIR/game.out")"
send_close "$WINDOW"
wait_exit "$GAME_PID" 5000 || e2e_fail "the game did not end within 5 s of the close"
! grep -q "ThreadSanitizer" "$PLAY_DIR/game.out" || e2e_fail "data race: $(cat "$PLAY_DIR/game.out")"
((EXIT_CODE == 0)) || e2e_fail "exit code $EXIT_CODE; game: $(cat "$PLAY_DIR/game.out")"

shots=0
for png in "$pictures"/vantorbel-*.png; do
    [[ -e "$png" ]] || continue
    pngtopnm "$png" >/dev/null 2>&1 || e2e_fail "$(basename "$png") is no whole PNG"
    shots=$((shots + 1))
done
((shots > 0)) || e2e_fail "$((bursts * 2)) presses of F12 wrote no screenshot: $(cat "$PLAY_DIR/game.out")"
echo "$bursts bursts of display keys in play, $shots whole screenshots, closed with exit code 0"
