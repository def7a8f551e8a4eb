#!/usr/bin/env bash
# Start-up to play and a close with the window system asking for repaints all the while, as a busy
# desktop does: the window thread repaints from the back buffer while the game thread draws into
# it. The game must reach play, end with exit code 0, and (in a ThreadSanitizer build, which
# scripts/sanitize runs it in) report no data race.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

workdir=$(make_workdir)
start_game "$workdir"
window=$(find_window "$GAME_PID" 60000) || e2e_fail "no window of the game: $(cat "$workdir/game.out")"

# Exposes of every window, one after another, until play.
(while kill -0 "$GAME_PID" 2>/dev/null; do xrefresh -display "$DISPLAY" 2>/dev/null; sleep 0.01; done) &
refresher=$!
E2E_PIDS+=("$refresher")
# Asked, not spied on: the caption spy gives up on the refresher's short-lived windows.
playing() {
    kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended; game: $(cat "$workdir/game.out")"
    xdotool getwindowname "$window" 2>/dev/null | grep -q -E 'Vantorbel1 \([0-9]+Dot Move\)'
}
WAIT_STEP=0.05 wait_until 240000 playing || e2e_fail "no play caption; game: $(cat "$workdir/game.out")"
sleep 1  # play, repainted meanwhile
kill "$refresher" 2>/dev/null
send_close "$window"
wait_exit "$GAME_PID" 20000 || e2e_fail "the game did not end after close"
! grep -q "ThreadSanitizer" "$workdir/game.out" || e2e_fail "data race: $(cat "$workdir/game.out")"
(( EXIT_CODE == 0 )) || e2e_fail "exit code $EXIT_CODE; game: $(cat "$workdir/game.out")"
echo "play reached and closed under a storm of exposes"
