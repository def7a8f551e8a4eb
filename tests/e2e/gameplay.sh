#!/usr/bin/env bash
# Plays the real game under Xvfb on a small data folder of plain-coloured pictures and checks what
# the window shows: the play caption with the speed, the opening frame's ship and sight where the
# rules put them, one shot per held press of X flying up, and the ship's left bound.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

# Pictures of one colour; black is transparent, so every sprite here is opaque unless drawn black.
picture() {  # path width height colour
    convert -size "$2x$3" "xc:$4" -type TrueColor BMP3:"$1"
}

# make_data [SETUP]: a working directory with ship, sight, shot, one tile and a 60-row stage.
make_data() {
    local dir row
    dir=$(mktemp -d "$E2E_DIR/run.XXXX")
    mkdir -p "$dir/bmp/msk" "$dir/bm2" "$dir/sound"
    picture "$dir/bmp/chr25-1.bmp" 32 32 '#FF0000'  # ship
    # The sight's left half is transparent, so that shots stay in view as they pass it.
    convert -size 32x32 xc:black -fill '#00FF00' -draw 'rectangle 16,0 31,31' -type TrueColor \
        BMP3:"$dir/bmp/chr25-2.bmp"
    picture "$dir/bmp/chr28-1.bmp" 8 16 '#FFFF00'  # shot
    picture "$dir/bm2/00.bmp" 16 16 '#0000FF'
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
screenshot() {
    import -window root -crop "512x460+$CLIENT_X+$CLIENT_Y" +repage "$1"
}

# pixel FILE X Y: the colour there as rrggbb.
pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | awk 'NR == 2 { print tolower(substr($3, 2, 6)) }'
}

# box FILE COLOUR: "width height x y" around the pixels of that colour, or "none".
box() {
    local mask="$1.mask.png"
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" "$mask"
    if [[ "$(convert "$mask" -format '%[fx:maxima]' info:)" == 0 ]]; then
        echo none
        return
    fi
    convert "$mask" -trim -format '%w %h %X %Y' info: | tr -d '+'
}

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
sleep 0.5

# The ship at (238, 400) of frameCanvas is shown 14 rows higher; the sight 150 pixels above it.
screenshot "$E2E_DIR/start.png"
expect_eq "ship" "$(box "$E2E_DIR/start.png" '#FF0000')" "32 32 238 386"
expect_eq "sight" "$(box "$E2E_DIR/start.png" '#00FF00')" "16 32 254 236"
expect_eq "landscape" "$(pixel "$E2E_DIR/start.png" 100 100)" "0000ff"

# X held for a second fires one shot, which flies up and off the screen.
xdotool keydown x
sleep 0.15
screenshot "$E2E_DIR/shot1.png"
sleep 0.25
screenshot "$E2E_DIR/shot2.png"
sleep 0.6
xdotool keyup x
sleep 0.3
screenshot "$E2E_DIR/shot3.png"
read -r w1 h1 x1 y1 <<<"$(box "$E2E_DIR/shot1.png" '#FFFF00')"
read -r w2 h2 x2 y2 <<<"$(box "$E2E_DIR/shot2.png" '#FFFF00')"
expect_eq "one shot" "$w1 $h1 $x1" "8 16 238"
expect_eq "still one shot" "$w2 $h2 $x2" "8 16 238"
((y2 < y1 && y1 < 386)) || e2e_fail "the shot does not fly up: y $y1, then $y2"
expect_eq "shot gone" "$(box "$E2E_DIR/shot3.png" '#FFFF00')" none

# Left held: 15 steps of 16 pixels take the ship from 238 to -2, where it stops.
key_hold "$WINDOW" Left 1.6
sleep 0.2
screenshot "$E2E_DIR/left.png"
expect_eq "ship at the left bound" "$(box "$E2E_DIR/left.png" '#FF0000')" "30 32 0 386"
stop_game
echo "gameplay: ok"
