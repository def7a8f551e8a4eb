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

# no_writers: none of the game's threads writes a screenshot or the settings. The window thread
# starts each writer, which bears its name.
no_writers() { (($(grep -l -x window /proc/"$GAME_PID"/task/*/comm 2>/dev/null | wc -l) == 1)); }
# Room for the window at 2 with its frame, as the factor keys need.
screen 1920x1080
start_wm

# An instrumented game takes its time to start.
run_until_play "$(make_workdir 0,4,0)" 240000

bursts=0
deadline=$(($(e2e_now_ms) + 20000))
while (($(e2e_now_ms) < deadline)); do
    kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended in burst $bursts: $(cat "$GAME_WORKDIR/game.out")"
    timeout 2 xdotool windowfocus "$WINDOW"
    timeout 10 xdotool key --delay 20 F11 ctrl+KP_Add F12 ctrl+minus F12 alt+Return
    xrefresh
    bursts=$((bursts + 1))
done
# The last screenshots written: one press more, once its screenshot is there, has been taken after
# every press before it, and the writers end when they have written.
wait_until 10000 no_writers || e2e_fail "the writers did not end: $(thread_states "$GAME_PID")"
before=$(screenshots_in "$pictures")
timeout 2 xdotool windowfocus "$WINDOW"
timeout 2 xdotool key F12
wait_until 10000 more_screenshots "$pictures" "$before"
wait_until 10000 no_writers || e2e_fail "the writers did not end: $(thread_states "$GAME_PID")"
kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended after the bursts: $(cat "$GAME_WORKDIR/game.out")"
send_close "$WINDOW"
wait_exit "$GAME_PID" 5000 || e2e_fail "the game did not end within 5 s of the close"
! grep -q "ThreadSanitizer" "$GAME_WORKDIR/game.out" || e2e_fail "data race: $(cat "$GAME_WORKDIR/game.out")"
((EXIT_CODE == 0)) || e2e_fail "exit code $EXIT_CODE; game: $(cat "$GAME_WORKDIR/game.out")"

shots=0
for png in "$pictures"/vantorbel-*.png; do
    [[ -e "$png" ]] || continue
    pngtopnm "$png" >/dev/null 2>&1 || e2e_fail "$(basename "$png") is no whole PNG"
    shots=$((shots + 1))
done
((shots > 0)) || e2e_fail "$((bursts * 2)) presses of F12 wrote no screenshot: $(cat "$GAME_WORKDIR/game.out")"
echo "$bursts bursts of display keys in play, $shots whole screenshots, closed with exit code 0"
