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
playPattern='Vantorbel1 \([0-9]+Dot Move\)'
# Room for the window at 2 with its frame, as the factor keys need.
screen 1920x1080
start_wm

workdir=$(make_workdir)
printf '0,4,0' >"$workdir/setup.txt"  # no speed measurement
spy=$(mktemp "$E2E_DIR/spy.XXXX")
start_caption_spy "$spy"
start_game "$workdir"
# An instrumented game takes its time to start.
wait_for_line "$spy" "$playPattern" 240000 >/dev/null ||
    e2e_fail "no play caption: $(cat "$workdir/game.out")"
WINDOW=$(find_window "$GAME_PID") || e2e_fail "no window of the game"

bursts=0
deadline=$(($(e2e_now_ms) + 20000))
while (($(e2e_now_ms) < deadline)); do
    kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended in burst $bursts: $(cat "$workdir/game.out")"
    timeout 2 xdotool windowfocus "$WINDOW"
    timeout 10 xdotool key --delay 20 F11 ctrl+KP_Add F12 ctrl+minus F12 alt+Return
    xrefresh
    bursts=$((bursts + 1))
done
sleep 1  # the last screenshots written
kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended after the bursts: $(cat "$workdir/game.out")"
send_close "$WINDOW"
wait_exit "$GAME_PID" 5000 || e2e_fail "the game did not end within 5 s of the close"
! grep -q "ThreadSanitizer" "$workdir/game.out" || e2e_fail "data race: $(cat "$workdir/game.out")"
((EXIT_CODE == 0)) || e2e_fail "exit code $EXIT_CODE; game: $(cat "$workdir/game.out")"

shots=0
for png in "$pictures"/vantorbel-*.png; do
    [[ -e "$png" ]] || continue
    pngtopnm "$png" >/dev/null 2>&1 || e2e_fail "$(basename "$png") is no whole PNG"
    shots=$((shots + 1))
done
((shots > 0)) || e2e_fail "$((bursts * 2)) presses of F12 wrote no screenshot: $(cat "$workdir/game.out")"
echo "$bursts bursts of display keys in play, $shots whole screenshots, closed with exit code 0"
