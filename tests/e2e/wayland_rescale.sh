#!/usr/bin/env bash
# The game on Wayland (SDL_VIDEODRIVER=wayland) under a headless sway on a 1920 x 1080 output whose
# scale changes while it plays, as when a laptop is docked or the display settings change; started
# at scale 1. Each time the game's frames are of the window's new pixels and the compositor shows
# them one to one: from 1 to 2 every pixel of the picture is a 2 x 2 square of the output's, and
# Ctrl+Plus then leaves the window at 640 x 490 points, whole on the output's 960 x 540, and writes
# no factor 2 into display.conf, as a start at scale 2 would; from 2 to 1.5 the window's 960 x 735
# pixels show the picture at 1 in their middle, and F11 the playfield enlarged twice over the
# output's 1920 x 1080 pixels; from 1 to 1.5 the picture is at 1 in the middle again. The window
# enlarged twice at scale 1 comes down to 1 at scale 2, and goes back to 2 at scale 1.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
source "$(dirname "$0")/lib_wayland.sh"
e2e_init "$@"
wayland_init

settings=$XDG_CONFIG_HOME/vantorbel/display.conf

# rescale SCALE: the output's scale set to that while the game plays, and the window put in the
# middle of the output: sway keeps a floating window where it was, on the output or not (a window
# shown anew it places itself). A game that changes its factor for the new scale shows its window
# anew, and while it is hidden sway has no window of the game's to move.
rescale() {
    as_user swaymsg output HEADLESS-1 scale "$1" >/dev/null || e2e_fail "swaymsg scale $1"
    WAIT_STEP=0.05 wait_until 5000 centred ||
        e2e_fail "swaymsg move position center: $SAID; the window: $(node_field -c '[.visible, .rect]')"
}

# centred: sway has put the game's window in the middle of the output; sets SAID to its answer.
centred() { SAID=$(as_user swaymsg "[pid=$GAME_PID] move position center" 2>&1); }

# shows_in_pixels SCALE FACTOR LABEL: the window's pixels at that scale (640 x 490 points) show
# the picture at the whole factor given, centred, one to one on the output's pixels: the game's
# frames are of that many pixels, and the compositor shows them as they are.
shows_in_pixels() {
    local scale=$1 factor=$2 cx cy w h left top wrong
    read -r cx cy <<<"$(node_field '.rect.x + .window_rect.x, .rect.y + .window_rect.y' | paste -sd ' ')"
    read -r cx cy w h <<<"$(awk -v s="$scale" -v x="$cx" -v y="$cy" \
        'BEGIN { printf "%d %d %d %d", x * s + 0.5, y * s + 0.5, 640 * s + 0.5, 490 * s + 0.5 }')"
    left=$(((w - 640 * factor) / 2)) top=$(((h - 490 * factor) / 2))
    "$PICTOOL" enlarge "$E2E_DIR/picture.ppm" "$factor" "$w" "$h" "$left" "$top" "$E2E_DIR/expected.ppm" ||
        e2e_fail "no enlarged picture"
    wrong=$(SCREEN_SHOT=output_shot shows "$E2E_DIR/expected.ppm" "$cx" "$cy" "$w" "$h")
    [[ "$(last_buffer)" == "${w}x$h" ]] || e2e_fail "$3: the game draws in $(last_buffer) pixels, not ${w}x$h"
    [[ "$wrong" == 0 ]] ||
        e2e_fail "$3: $wrong of the window's ${w}x$h pixels differ from the picture enlarged $factor times at $left,$top"
    echo "$3: the window's ${w}x$h pixels show the picture enlarged $factor times at $left,$top, one to one"
}

# The pictures are of whole factors (wayland.sh shows the sharp ones).
whole_scaling
give_user "$XDG_CONFIG_HOME"
start_sway "output HEADLESS-1 mode 1920x1080 scale 1"
GAME_WORKDIR=$(make_data)
start_wayland_game "$GAME_WORKDIR" WAYLAND_DEBUG=client
wait_for_node '.name | endswith("Dot Move)")' 20000 ||
    e2e_fail "no window in play: $(node_field .name) $(cat "$GAME_WORKDIR/game.out")"
type_keys -k Shift_L  # the first key a new window gets is lost
wait_for_node '.type == "floating_con" and .window_rect.width == 640 and .window_rect.height == 490' 3000 ||
    e2e_fail "the window is not floating at 640 x 490: $(node_field '[.type, .window_rect]')"
f12_picture "$E2E_DIR/picture.ppm" "scale 1"

# --- 1 to 2, and Ctrl+Plus there ----------------------------------------------------------------
rescale 2
shows_in_pixels 2 2 "1 to 2"
# SDL 2.26 on Wayland drops a key it knows no scancode for, as wtype's own plus; the keypad's plus
# is one it knows.
type_keys -M ctrl -k KP_Add -m ctrl
sleep 0.5  # time for a window shown anew
wait_for_node '.window_rect.width == 640 and .window_rect.height == 490 and .rect.x >= 0 and .rect.y >= 0 and
    .rect.x + .rect.width <= 960 and .rect.y + .rect.height <= 540' 3000 ||
    e2e_fail "1 to 2: after Ctrl+Plus the window is $(node_field -c '[.rect, .window_rect]') on the 960 x 540 output"
sleep 0.2  # a display choice is written in the background
! grep -qs '^window-factor = 2' "$settings" || e2e_fail "1 to 2: Ctrl+Plus kept the factor 2: $(cat "$settings")"
echo "1 to 2: Ctrl+Plus leaves the window at 640 x 490, whole on 960 x 540, and keeps no factor 2"

# --- 2 to 1.5, and fullscreen there --------------------------------------------------------------
rescale 1.5
shows_in_pixels 1.5 1 "2 to 1.5"
type_keys -k F11
wait_for_node '.fullscreen_mode == 1 and .rect.width == 1280 and .rect.height == 720' 3000 ||
    e2e_fail "2 to 1.5: F11 gave $(node_field '[.fullscreen_mode, .rect]')"
"$PICTOOL" enlarge "$E2E_DIR/picture.ppm" 2 1920 1080 $(((1920 - 512 * 2) / 2)) $(((1080 - 474 * 2) / 2)) \
    "$E2E_DIR/full.ppm" || e2e_fail "no enlarged picture"
wrong=$(SCREEN_SHOT=output_shot shows "$E2E_DIR/full.ppm" 0 0 1920 1080)
[[ "$(last_buffer)" == "1920x1080" ]] || e2e_fail "2 to 1.5: fullscreen drawn in $(last_buffer) pixels"
[[ "$wrong" == 0 ]] || e2e_fail "2 to 1.5: fullscreen, $wrong pixels differ from the playfield enlarged twice"
echo "2 to 1.5: F11 gives the playfield enlarged twice over the output's 1920 x 1080 pixels"
type_keys -k F11
wait_for_node '.fullscreen_mode == 0 and .type == "floating_con" and .window_rect.width == 640' 3000 ||
    e2e_fail "2 to 1.5: F11 again gave $(node_field '[.fullscreen_mode, .type, .window_rect]')"

# --- 1 to 1.5 ------------------------------------------------------------------------------------
rescale 1
rescale 1.5
shows_in_pixels 1.5 1 "1 to 1.5"

# --- A factor kept through the scale: down where it no longer fits, and back up ------------------
rescale 1
type_keys -M ctrl -k KP_Add -m ctrl
wait_for_node '.window_rect.width == 1280 and .window_rect.height == 980' 3000 ||
    e2e_fail "factor: Ctrl+Plus at scale 1 gave $(node_field -c .window_rect)"
rescale 2
wait_for_node '.window_rect.width == 640 and .window_rect.height == 490' 3000 ||
    e2e_fail "factor: at scale 2 the window is $(node_field -c .window_rect), not 640 x 490"
rescale 1
wait_for_node '.window_rect.width == 1280 and .window_rect.height == 980' 3000 ||
    e2e_fail "factor: back at scale 1 the window is $(node_field -c .window_rect), not 1280 x 980"
echo "factor: the window at 2, at 1 when the scale is 2, at 2 again when it is 1"

as_user swaymsg "[pid=$GAME_PID] kill" >/dev/null || e2e_fail "swaymsg kill"
wait_exit "$GAME_PID" 2000 || e2e_fail "close: the game did not end after sway's close"
((EXIT_CODE == 0)) || e2e_fail "close: exit code $EXIT_CODE: $(cat "$GAME_WORKDIR/game.out")"
echo "PASS"
