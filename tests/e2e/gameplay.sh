#!/usr/bin/env bash
# Plays the real game under Xvfb on a small data folder of plain-coloured pictures and checks what
# the window shows: the play caption with the speed, the opening frame's ship and sight where the
# rules put them, one shot per held press of X flying up, and the ship's left bound.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
e2e_init "$@"
start_xvfb

# plain_data [SETUP]: a working directory with ship, sight, shot, one tile and a 60-row stage, in
# pictures of one colour; black is transparent, so every sprite here is opaque unless drawn black.
plain_data() {
    local dir
    dir=$(make_stage "${1-}")
    bmp "$dir/bmp/chr25-1.bmp" 32 32 255 0 0  # ship
    # The sight's left half is transparent, so that shots stay in view as they pass it.
    bmp "$dir/bmp/chr25-2.bmp" 32 32 0 'i >= 16 ? 255 : 0' 0
    bmp "$dir/bmp/chr28-1.bmp" 8 16 255 255 0  # shot
    bmp "$dir/bm2/00.bmp" 16 16 0 0 255
    echo "$dir"
}

stop_game() {
    kill -KILL "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
}

# screenshot FILE: the window's game area, in window coordinates.
screenshot() { shot "$1" "$CLIENT_X" "$CLIENT_Y" 512 460; }

# pixel FILE X Y: the colour there as rrggbb.
pixel() { "$PICTOOL" pixel "$@"; }

# box FILE COLOUR: "width height x y" around the pixels of that colour (rrggbb), or "none".
box() { "$PICTOOL" box "$@"; }

expect_eq() {  # WHAT ACTUAL EXPECTED
    [[ "$2" == "$3" ]] || e2e_fail "$1: got '$2', expected '$3'"
}

# opening_shown: a screenshot (start.ppm) shows the ship and the sight.
opening_shown() {
    screenshot "$E2E_DIR/start.ppm"
    [[ "$(box "$E2E_DIR/start.ppm" ff0000)" != none && "$(box "$E2E_DIR/start.ppm" 00ff00)" != none ]]
}

# shot_in FILE [ABOVE]: a screenshot into FILE shows a shot (higher than row ABOVE where given);
# sets SHOT to its box.
shot_in() {
    screenshot "$1"
    SHOT=$(box "$1" ffff00)
    [[ $SHOT != none ]] && { [[ -z ${2-} ]] || (($(cut -d' ' -f4 <<<"$SHOT") < $2)); }
}

# shot_gone FILE: a screenshot into FILE shows no shot. Until then each shows the one shot, whole
# or going off the top, no lower than the one before (row SHOT_Y): a second shot would be lower.
shot_gone() {
    screenshot "$1"
    local w h x y
    read -r w h x y <<<"$(box "$1" ffff00)"
    [[ $w == none ]] && return 0
    ((w == 8 && x == 238 && y <= SHOT_Y && (h == 16 || y == 0))) ||
        e2e_fail "more than one shot: $w x $h at $x,$y, the last at row $SHOT_Y"
    SHOT_Y=$y
    return 1
}

# ship_at BOX: a screenshot (left.ppm) shows the ship there.
ship_at() {
    screenshot "$E2E_DIR/left.ppm"
    [[ "$(box "$E2E_DIR/left.ppm" ff0000)" == "$1" ]]
}

# --- Without setup.txt the speed is measured: this machine plays at 1 pixel per frame ------------
run_until_play "$(plain_data)" 60000
expect_eq "measured caption" "$(caption)" "Vantorbel1 (1Dot Move)"
stop_game

# --- Play at a setting of 4 -----------------------------------------------------------------------
run_until_play "$(plain_data "0,4,0")" 60000
expect_eq "caption" "$(caption)" "Vantorbel1 (4Dot Move)"
read -r CLIENT_X CLIENT_Y _ <<<"$(client)"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
# The first frame follows the caption once the tune has started, which a cold start of the sound
# system can hold up for a while. It stands until a key is pressed.
wait_until 10000 opening_shown

# The ship at (238, 400) of frameCanvas is shown 14 rows higher; the sight 150 pixels above it.
expect_eq "ship" "$(box "$E2E_DIR/start.ppm" ff0000)" "32 32 238 386"
expect_eq "sight" "$(box "$E2E_DIR/start.ppm" 00ff00)" "16 32 254 236"
expect_eq "landscape" "$(pixel "$E2E_DIR/start.ppm" 100 100)" "0000ff"

# X held for a second fires one shot, which flies up and off the screen.
xdotool keydown x
pressed=$(e2e_now_ms)
wait_until 1000 shot_in "$E2E_DIR/shot1.ppm"
read -r w1 h1 x1 y1 <<<"$SHOT"
expect_eq "one shot" "$w1 $h1 $x1" "8 16 238"
wait_until 1000 shot_in "$E2E_DIR/shot2.ppm" "$y1"
read -r w2 h2 x2 y2 <<<"$SHOT"
expect_eq "still one shot" "$w2 $h2 $x2" "8 16 238"
((y2 < y1 && y1 < 386)) || e2e_fail "the shot does not fly up: y $y1, then $y2"
held=$((pressed + 1000 - $(e2e_now_ms)))
((held <= 0)) || sleep "$(awk -v ms="$held" 'BEGIN { print ms / 1000 }')"  # the rest of the second
xdotool keyup x
SHOT_Y=$y2
wait_until 3000 shot_gone "$E2E_DIR/shot3.ppm"
expect_eq "shot gone" "$(box "$E2E_DIR/shot3.ppm" ffff00)" none

# Left held: 15 steps of 16 pixels take the ship from 238 to -2, where it stops.
key_hold "$WINDOW" Left 1.6
wait_until 1000 ship_at "30 32 0 386"
expect_eq "ship at the left bound" "$(box "$E2E_DIR/left.ppm" ff0000)" "30 32 0 386"
stop_game
echo "gameplay: ok"
