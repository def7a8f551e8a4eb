#!/usr/bin/env bash
# The window enlarged by whole factors under a real window manager (openbox) on a 2560 x 1440
# screen: Ctrl+Plus and Ctrl+Minus step the factor, up to the largest whose frame fits the screen;
# at every factor the client area shows the picture at 1 enlarged exactly, its top-left corner
# where it was. The choice is kept in the settings file and comes back at the next start, as does
# fullscreen (the playfield centred); a file that is not understood gives the window at 1. F12
# writes a PNG of the picture at 1 into the pictures folder, whatever the factor or fullscreen. A
# run without the keys writes no settings file. A settings file of the player's, linked from
# elsewhere, is written through the link with its lines and mode kept, and a read-only one is left
# alone.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
e2e_init "$@"

settings="$XDG_CONFIG_HOME/vantorbel/display.conf"
pictures="$HOME/Pictures"

# press KEYS: as the player presses them, on the focused game window.
press() { toggle "$1"; }

# check_factor FACTOR LABEL: the client area is FACTOR times the one at 1, at the same corner,
# and shows the picture at 1 with every pixel a FACTOR x FACTOR square.
check_factor() {
    local factor=$1 label=$2
    wait_for_client "$cx $cy $((cw * factor)) $((ch * factor))" ||
        e2e_fail "$label: the client area is at $(client), not $factor times $cw x $ch at $cx,$cy"
    read -r ox oy _ <<<"$(outer)"
    [[ "$ox $oy" == "0 0" ]] || e2e_fail "$label: the window moved to $ox,$oy"
    "$PICTOOL" enlarge "$E2E_DIR/at1.ppm" "$factor" "$((cw * factor))" "$((ch * factor))" 0 0 \
        "$E2E_DIR/enlarged.ppm" || e2e_fail "$label: no enlarged picture"
    local wrong
    wrong=$(shows "$E2E_DIR/enlarged.ppm" "$cx" "$cy" "$((cw * factor))" "$((ch * factor))")
    [[ "$wrong" == 0 ]] || e2e_fail "$label: $wrong pixels differ from the picture at 1 enlarged $factor times"
    xrefresh
    wrong=$(shows "$E2E_DIR/enlarged.ppm" "$cx" "$cy" "$((cw * factor))" "$((ch * factor))")
    [[ "$wrong" == 0 ]] || e2e_fail "$label: after an expose $wrong pixels differ"
    echo "$label: ${cw}x$ch shown $factor times at $cx,$cy, 0 pixels differ"
}

# kept KEY VALUE: the settings file says so.
kept() {
    wait_until 3000 grep -q -s -x "$1 = $2" "$settings" ||
        e2e_fail "the settings file does not keep $1 = $2: $(cat "$settings" 2>&1)"
}

# check_screenshot LABEL: F12 writes one new PNG whose pixels are the picture at 1.
check_screenshot() {
    local before shot wrong
    before=$(screenshots_in "$pictures")
    press F12
    wait_for_screenshot "$pictures" "$before" "$1"
    ((SCREENSHOTS == before + 1)) || e2e_fail "$1: F12 wrote $((SCREENSHOTS - before)) screenshots"
    shot=$SCREENSHOT
    [[ "$(basename "$shot")" =~ ^vantorbel-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.png$ ]] ||
        e2e_fail "$1: the screenshot is named $(basename "$shot")"
    pngtopnm "$shot" >"$E2E_DIR/screenshot.ppm" 2>/dev/null || e2e_fail "$1: $(basename "$shot") is no PNG"
    wrong=$(differing "$E2E_DIR/at1.ppm" "$E2E_DIR/screenshot.ppm")
    [[ "$wrong" == 0 ]] || e2e_fail "$1: $wrong pixels of $(basename "$shot") differ from the picture at 1"
    echo "$1: $(basename "$shot"), the picture at 1, 0 pixels differ"
}

screen 2560x1440
start_wm

# --- A run without the keys: the window at 1 and no settings file -------------------------------
run_until_play "$(make_data)"
[[ "$(outer)" == "0 0 640 490" ]] || e2e_fail "the window starts at $(outer)"
read -r cx cy cw ch <<<"$(client)"
settled_shot "$E2E_DIR/at1.ppm" "$cx" "$cy" "$cw" "$ch"
[[ -e "$settings" ]] && e2e_fail "a run without the keys wrote $settings"
[[ -e "$pictures" ]] && e2e_fail "a run without the keys made $pictures"
check_screenshot "F12 at 1 (the folder made)"
[[ -e "$settings" ]] && e2e_fail "a screenshot wrote $settings"

# --- Up to 3, clamped there, down to 2 ----------------------------------------------------------
press ctrl+plus
check_factor 2 "Ctrl+Plus"
kept window-factor 2
press ctrl+KP_Add
check_factor 3 "Ctrl+keypad plus"
kept window-factor 3
press ctrl+equal
sleep 0.3
check_factor 3 "Ctrl+= beyond the largest factor that fits"
press ctrl+minus
check_factor 2 "Ctrl+Minus"
kept window-factor 2
check_screenshot "F12 at 2"
[[ "$(caption)" == *"Dot Move)" ]] || e2e_fail "the caption changed: $(caption)"
close_and_check "close at 2"

# --- A restart comes up at 2; F11 there goes fullscreen with the playfield centred, and back -----
whole_scaling  # fullscreen's pictures are of a whole factor
run_until_play "$(make_data)"
check_factor 2 "restarted"
press F11
check_fullscreen 2560 1440 3 "$E2E_DIR/at1.ppm" "$cw" "$ch" "F11 from 2"
kept fullscreen yes
check_screenshot "F12 in fullscreen"
press ctrl+minus
sleep 0.3
wait_for_client "0 0 2560 1440" || e2e_fail "Ctrl+Minus in fullscreen changed it: $(client)"
press F11
check_factor 2 "F11 back"
kept fullscreen no
press F11
check_fullscreen 2560 1440 3 "$E2E_DIR/at1.ppm" "$cw" "$ch" "F11 again"
close_and_check "close in fullscreen"

# --- Fullscreen is remembered, and so is the factor under it -------------------------------------
run_until_play "$(make_data)"
check_fullscreen 2560 1440 3 "$E2E_DIR/at1.ppm" "$cw" "$ch" "restarted in fullscreen"
press F11
check_factor 2 "F11 out of the restored fullscreen"
close_and_check "close at 2 again"

# --- A file that is not understood: the window at 1, one line on stderr --------------------------
printf 'window-factor = huge\n' >"$settings"
run_until_play "$(make_data)"
[[ "$(outer)" == "0 0 640 490" ]] || e2e_fail "with a broken settings file the window is at $(outer)"
check_factor 1 "a broken settings file"
grep -q "display.conf: not understood" "$GAME_WORKDIR/game.out" ||
    e2e_fail "no word of the broken settings file: $(cat "$GAME_WORKDIR/game.out")"
close_and_check "close at 1"
[[ "$(cat "$settings")" == "window-factor = huge" ]] || e2e_fail "the broken file was written over"

# --- The player's own file, linked from a dotfiles folder: written through the link, its comment
# --- and mode kept; once the player makes it read-only, left alone with one line for the run ----
mine="$HOME/dotfiles/display.conf"
mkdir -p "$(dirname "$mine")"
printf '# mine\nwindow-factor = 1\n' >"$mine"
chmod 640 "$mine"
ln -sfn "$mine" "$settings"
run_until_play "$(make_data)"
press ctrl+plus
check_factor 2 "Ctrl+Plus with a linked settings file"
kept window-factor 2
[[ -L "$settings" ]] || e2e_fail "the link to $mine was replaced"
[[ "$(cat "$mine")" == $'# mine\nwindow-factor = 2\nfullscreen = no' ]] ||
    e2e_fail "the player's file became: $(cat "$mine")"
[[ "$(stat -c %a "$mine")" == 640 ]] || e2e_fail "the player's file has mode $(stat -c %a "$mine")"
chmod 444 "$mine"
press ctrl+plus
check_factor 3 "Ctrl+Plus with a read-only settings file"
press ctrl+minus
check_factor 2 "Ctrl+Minus with a read-only settings file"
close_and_check "close with a read-only settings file"
[[ "$(cat "$mine")" == $'# mine\nwindow-factor = 2\nfullscreen = no' ]] ||
    e2e_fail "the read-only file was written: $(cat "$mine")"
said=$(grep -c "display.conf: read-only" "$GAME_WORKDIR/game.out")
((said == 1)) || e2e_fail "$said lines for a read-only settings file: $(cat "$GAME_WORKDIR/game.out")"

echo "PASS"
