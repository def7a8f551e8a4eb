#!/usr/bin/env bash
# Sharp fullscreen under a real window manager (openbox) on the screens many players have, 1366 x
# 768 and 1280 x 800, where no whole factor above 1 fits: F11 fills the screen's height with the
# playfield, its shape kept, centred on black, the picture the exact area-weighted enlargement of
# the one at 1 (within 2 levels a colour): the playfield fills at least 97 % of the height, the
# ship's body of 28 columns is 28 times the scale wide within a pixel, and no edge of it blends
# over more than one pixel. F10 gives the whole factor's picture and keeps the choice, which a
# restart brings back; F10 again gives the sharp one, kept too.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
e2e_init "$@"

settings="$XDG_CONFIG_HOME/vantorbel/display.conf"

# This test's stage: lib_desktop.sh's, with a tile of one colour (blue) and a ship whose body, its
# middle 28 columns, is red on that blue, so that the body's edges blend with blue alone.
sharp_data() {
    local dir
    dir=$(make_stage 0,1,0)
    bmp "$dir/bm2/00.bmp" 16 16 0 0 255
    bmp "$dir/bmp/chr25-1.bmp" 32 32 'i >= 2 && i < 30 ? 255 : 0' 0 'i >= 2 && i < 30 ? 0 : 255'
    bmp "$dir/bmp/chr25-2.bmp" 32 32 'i == 20 && j == 3 ? 255 : 0' 'i >= 16 ? 255 : 0' \
        'i == 20 && j == 3 ? 255 : 0'
    echo "$dir"
}

# check_sharp SCREEN_W SCREEN_H WINDOWED_SHOT CLIENT_W CLIENT_H LABEL
check_sharp() {
    local width=$1 height=$2 windowed=$3 clientWidth=$4 clientHeight=$5 label=$6
    local actual="$E2E_DIR/actual.ppm" expected="$E2E_DIR/sharp.ppm" w h left top wrong
    wait_for_client "0 0 $width $height" || e2e_fail "$label: not fullscreen but $(client)"
    read -r w h left top <<<"$(sharp_place "$width" "$height" "$clientWidth" "$clientHeight")"
    "$PICTOOL" sharp "$windowed" "$w" "$h" "$left" "$top" "$width" "$height" "$expected" ||
        e2e_fail "$label: no sharp picture"
    wrong=$(shows_sharp "$expected" 0 0 "$width" "$height")
    [[ "$wrong" == 0 ]] ||
        e2e_fail "$label: $wrong pixels differ from the picture enlarged to ${w}x$h at $left,$top"
    local lit litHeight
    lit=$("$PICTOOL" lit "$actual")
    read -r _ litHeight _ <<<"$lit"
    ((litHeight * 100 >= height * 97)) || e2e_fail "$label: the playfield fills $lit of ${width}x$height"
    local solid before after body
    read -r solid before after body <<<"$("$PICTOOL" span "$actual" ff0000)"
    ((before <= 1 && after <= 1)) ||
        e2e_fail "$label: the ship's edges blend over $before and $after pixels"
    awk -v body="$body" -v want="$((28 * w))" -v at1="$clientWidth" \
        'BEGIN { off = body - want / at1; exit !(off <= 1 && off >= -1) }' ||
        e2e_fail "$label: the ship's body is $body pixels wide, not 28 x $w / $clientWidth"
    echo "$label: ${width}x$height, the client area enlarged to ${w}x$h at $left,$top; the" \
        "playfield fills $((litHeight * 100 / height)) % of the height; the ship's body $solid" \
        "solid, $body wide with its blends ($before, $after)"
}

# kept VALUE: the settings file keeps scaling = VALUE within 3 s.
kept() {
    local deadline=$(($(e2e_now_ms) + 3000))
    until grep -q -x "scaling = $1" "$settings" 2>/dev/null; do
        (($(e2e_now_ms) < deadline)) || e2e_fail "the settings file does not keep scaling = $1: $(cat "$settings" 2>&1)"
        sleep 0.02
    done
}

# --- 1366 x 768: sharp, F10 whole and kept, a restart whole, F10 sharp and kept -------------------
screen 1366x768
start_wm
run_until_play "$(sharp_data)"
read -r cx cy cw ch <<<"$(client)"
settled_shot "$E2E_DIR/windowed.ppm" "$cx" "$cy" "$cw" "$ch"
[[ "$("$PICTOOL" span "$E2E_DIR/windowed.ppm" ff0000)" == "28 0 0 28.00" ]] ||
    e2e_fail "the ship at 1 is $("$PICTOOL" span "$E2E_DIR/windowed.ppm" ff0000), not a body of 28"
toggle F11
check_sharp 1366 768 "$E2E_DIR/windowed.ppm" "$cw" "$ch" "F11 on 1366x768"
toggle F10
check_fullscreen 1366 768 1 "$E2E_DIR/windowed.ppm" "$cw" "$ch" "F10 on 1366x768"
kept whole
close_and_check "close in fullscreen"
run_until_play "$(sharp_data)"
check_fullscreen 1366 768 1 "$E2E_DIR/windowed.ppm" "$cw" "$ch" "restarted"
toggle F10
check_sharp 1366 768 "$E2E_DIR/windowed.ppm" "$cw" "$ch" "F10 after the restart"
kept sharp
close_and_check "close in fullscreen again"

# --- 1280 x 800 ---------------------------------------------------------------------------------
screen 1280x800
rm -r "$XDG_CONFIG_HOME/vantorbel"  # the last run ended in fullscreen, which it remembers
start_wm
run_until_play "$(sharp_data)"
read -r cx cy cw ch <<<"$(client)"
settled_shot "$E2E_DIR/windowed.ppm" "$cx" "$cy" "$cw" "$ch"
toggle F11
check_sharp 1280 800 "$E2E_DIR/windowed.ppm" "$cw" "$ch" "F11 on 1280x800"
close_and_check "close on 1280x800"

echo "PASS"
