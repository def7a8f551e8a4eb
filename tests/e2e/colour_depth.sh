#!/usr/bin/env bash
# The same picture at every colour depth: on an X server of depth 30, where SDL can make no window
# surface, the settled picture of play in the window and enlarged in fullscreen (under openbox) is
# the one a depth of 24 shows, pixel for pixel.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
e2e_init "$@"

# play_at DEPTH: the game on a screen of that depth, its settled picture in the window and in
# fullscreen compared with those at depth 24 (taken first), then closed.
play_at() {
    local depth=$1 geometry x y w h wrong
    rm -rf "$XDG_CONFIG_HOME/vantorbel"  # the last run ended in fullscreen, which it remembers
    # SDL's renderer, which depth 30 takes, enlarges by whole factors alone.
    whole_scaling
    start_xvfb_screens -screen 0 "1600x1200x$depth"  # room for a factor of 2
    start_wm
    run_until_play "$(make_data)"
    geometry=$(client)
    read -r x y w h <<<"$geometry"
    if ((depth == 24)); then
        windowedGeometry=$geometry
        settled_shot "$E2E_DIR/windowed.ppm" "$x" "$y" "$w" "$h"
    else
        [[ "$geometry" == "$windowedGeometry" ]] ||
            e2e_fail "depth $depth: the client area is at $geometry, not $windowedGeometry"
        wrong=$(shows "$E2E_DIR/windowed.ppm" "$x" "$y" "$w" "$h")
        [[ "$wrong" == 0 ]] || e2e_fail "depth $depth: $wrong pixels of the window differ from depth 24"
    fi
    toggle F11
    wait_for_client "0 0 1600 1200" || e2e_fail "depth $depth: not fullscreen but $(client)"
    if ((depth == 24)); then
        settled_shot "$E2E_DIR/fullscreen.ppm" 0 0 1600 1200
    else
        wrong=$(shows "$E2E_DIR/fullscreen.ppm" 0 0 1600 1200)
        [[ "$wrong" == 0 ]] || e2e_fail "depth $depth: $wrong pixels of fullscreen differ from depth 24"
    fi
    grep -q "cannot show" "$GAME_WORKDIR/game.out" && e2e_fail "depth $depth: $(cat "$GAME_WORKDIR/game.out")"
    close_and_check "depth $depth, the window at $geometry and fullscreen as at depth 24"
    kill -TERM "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
}

play_at 24
play_at 30
echo "PASS"
