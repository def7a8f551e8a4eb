#!/usr/bin/env bash
# Fullscreen under a real window manager (openbox): F11 and Alt+Enter switch the game window to
# cover its monitor and back; in fullscreen the screen shows the window's client area enlarged by
# the largest whole factor that fits, pixel for pixel, the playfield centred on black; back in the
# window it sits at (0, 0) with its outer size 640 x 490, caption and icon, showing what it showed
# before. In both states an expose repaints the same picture.
# Without a window manager nobody grants fullscreen, and the game stays as it was.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
e2e_init "$@"

# --- Factor 2: F11 there and back, Alt+Enter there, closed in fullscreen ------------------------
screen 1600x1200  # room for a factor of 2
whole_scaling  # the pictures are of whole factors (sharp.sh shows the sharp ones)
start_wm
run_until_play "$(make_data)"
windowedClient=$(client)
read -r cx cy cw ch <<<"$windowedClient"
[[ "$(outer)" == "0 0 640 490" ]] || e2e_fail "the window starts at $(outer)"
playCaption=$(caption)
settled_shot "$E2E_DIR/windowed.ppm" "$cx" "$cy" "$cw" "$ch"
toggle F11
check_fullscreen 1600 1200 2 "$E2E_DIR/windowed.ppm" "$cw" "$ch" "F11"
[[ "$(caption)" == "$playCaption" ]] || e2e_fail "the caption changed in fullscreen: $(caption)"
toggle F11
check_windowed "$windowedClient" "$E2E_DIR/windowed.ppm" "$playCaption" "F11 again"
toggle alt+Return
check_fullscreen 1600 1200 2 "$E2E_DIR/windowed.ppm" "$cw" "$ch" "Alt+Enter"
kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended by itself"
close_and_check "close in fullscreen"

# --- Factor 3, on the larger screen: Alt+Enter there and back -----------------------------------
screen 2000x1500  # room for 3
rm -r "$XDG_CONFIG_HOME/vantorbel"  # the last run ended in fullscreen, which it remembers
whole_scaling
start_wm
run_until_play "$(make_data)"
windowedClient=$(client)
read -r cx cy cw ch <<<"$windowedClient"
settled_shot "$E2E_DIR/windowed.ppm" "$cx" "$cy" "$cw" "$ch"
toggle alt+Return
check_fullscreen 2000 1500 3 "$E2E_DIR/windowed.ppm" "$cw" "$ch" "Alt+Enter on 2000x1500"
toggle alt+Return
check_windowed "$windowedClient" "$E2E_DIR/windowed.ppm" "$(caption)" "Alt+Enter again"
close_and_check "close in the window"

# --- No window manager to grant it: the game stays as it was -------------------------------------
kill "$WM_PID"
wait "$WM_PID" 2>/dev/null
run_until_play "$(make_data)"
windowedClient=$(client)
[[ "$windowedClient" == "0 0 640 490" ]] || e2e_fail "without a window manager the window is at $windowedClient"
settled_shot "$E2E_DIR/windowed.ppm" 0 0 640 490
toggle F11
sleep 0.3
check_windowed "$windowedClient" "$E2E_DIR/windowed.ppm" "$(caption)" "F11 refused"
shot "$E2E_DIR/beside.ppm" 640 0 1360 1500
[[ "$("$PICTOOL" count "$E2E_DIR/beside.ppm" 000000)" == $((1360 * 1500)) ]] ||
    e2e_fail "F11 refused: the screen beside the window is not black"
close_and_check "close after the refusal"

echo "PASS"
