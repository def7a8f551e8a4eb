#!/usr/bin/env bash
# Plays the real game under Xvfb on a small data folder of plain-coloured pictures and checks what
# the window shows: the play caption with the speed, the opening frame's ship and sight where the
# rules put them, one shot per held press of X flying up, and the ship's left bound.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

# make_data [SETUP]: a working directory with ship, sight, shot, one tile and a 60-row stage, in
# pictures of one colour; black is transparent, so every sprite here is opaque unless drawn black.
make_data() {
    local dir row
    dir=$(mktemp -d "$E2E_DIR/run.XXXX")
    mkdir -p "$dir/bmp/msk" "$dir/bm2" "$dir/sound"
    bmp "$dir/bmp/chr25-1.bmp" 32 32 255 0 0  # ship
    # The sight's left half is transparent, so that shots stay in view as they pass it.
    bmp "$dir/bmp/chr25-2.bmp" 32 32 0 'i >= 16 ? 255 : 0' 0
    bmp "$dir/bmp/chr28-1.bmp" 8 16 255 255 0  # shot
    bmp "$dir/bm2/00.bmp" 16 16 0 0 255
    row=$(printf '0,%.0s' {1..32})0
    for _ in {1..60}; do printf '%s\r\n' "$row"; done >"$dir/AREA1.csv"
    [[ $# -ge 1 ]] && printf '%s' "$1" >"$dir/setup.txt"
    echo "$dir"
}

# run_until_play WORKDIR: starts the game; sets WINDOW, CLIENT_X, CLIENT_Y once play has begun.
run_until_play() {
    start_game "$1"
    WINDOW=$(find_window "$GAME_PID" 20000) || e2e_fail "no window: $(cat "$1/game.out")"
    local deadline=$(($(e2e_now_ms) + 60000))
    until [[ "$(caption)" == *"Dot Move)" ]]; do
        (($(e2e_now_ms) < deadline)) || e2e_fail "no play caption; last: $(caption)"
        sleep 0.05
    done
    local info
    info=$(xwininfo -id "$WINDOW")
    CLIENT_X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    CLIENT_Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
}

stop_game() {
    kill -KILL "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
}

caption() { xdotool getwindowname "$WINDOW" 2>/dev/null; }

# screenshot FILE: the window's game area, in window coordinates.
screenshot() { shot "$1" "$CLIENT_X" "$CLIENT_Y" 512 460; }

# pixel FILE X Y: the colour there as rrggbb.
pixel() { "$PICTOOL" pixel "$@"; }

# box FILE COLOUR: "width height x y" around the pixels of that colour (rrggbb), or "none".
box() { "$PICTOOL" box "$@"; }

expect_eq() {  # WHAT ACTUAL EXPECTED
    [[ "$2" == "$3" ]] || e2e_fail "$1: got '$2', expected '$3'"
}

# --- Without setup.txt the speed is measured: this machine plays at 1 pixel per frame ------------
run_until_play "$(make_data)"
expect_eq "measured caption" "$(caption)" "Vantorbel1 (1Dot Move)"
stop_game

# --- Play at a setting of 4 -----------------------------------------------------------------------
run_until_play "$(make_data "0,4,0")"
expect_eq "caption" "$(caption)" "Vantorbel1 (4Dot Move)"
# The first frame follows the caption once the tune has started, which a cold start of the sound
# system can hold up for a while.
deadline=$(($(e2e_now_ms) + 10000))
until screenshot "$E2E_DIR/start.ppm" && [[ "$(box "$E2E_DIR/start.ppm" ff0000)" != none ]]; do
    (($(e2e_now_ms) < deadline)) || break
    sleep 0.1
done
sleep 0.3  # a few frames on, where the opening frame still stands

# The ship at (238, 400) of frameCanvas is shown 14 rows higher; the sight 150 pixels above it.
screenshot "$E2E_DIR/start.ppm"
expect_eq "ship" "$(box "$E2E_DIR/start.ppm" ff0000)" "32 32 238 386"
expect_eq "sight" "$(box "$E2E_DIR/start.ppm" 00ff00)" "16 32 254 236"
expect_eq "landscape" "$(pixel "$E2E_DIR/start.ppm" 100 100)" "0000ff"

# X held for a second fires one shot, which flies up and off the screen.
xdotool keydown x
sleep 0.15
screenshot "$E2E_DIR/shot1.ppm"
sleep 0.25
screenshot "$E2E_DIR/shot2.ppm"
sleep 0.6
xdotool keyup x
sleep 0.3
screenshot "$E2E_DIR/shot3.ppm"
read -r w1 h1 x1 y1 <<<"$(box "$E2E_DIR/shot1.ppm" ffff00)"
read -r w2 h2 x2 y2 <<<"$(box "$E2E_DIR/shot2.ppm" ffff00)"
expect_eq "one shot" "$w1 $h1 $x1" "8 16 238"
expect_eq "still one shot" "$w2 $h2 $x2" "8 16 238"
((y2 < y1 && y1 < 386)) || e2e_fail "the shot does not fly up: y $y1, then $y2"
expect_eq "shot gone" "$(box "$E2E_DIR/shot3.ppm" ffff00)" none

# Left held: 15 steps of 16 pixels take the ship from 238 to -2, where it stops.
key_hold "$WINDOW" Left 1.6
sleep 0.2
screenshot "$E2E_DIR/left.ppm"
expect_eq "ship at the left bound" "$(box "$E2E_DIR/left.ppm" ff0000)" "30 32 0 386"
stop_game
echo "gameplay: ok"
