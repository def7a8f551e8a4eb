#!/usr/bin/env bash
# The game on a Wayland desktop, natively (SDL_VIDEODRIVER=wayland) under a headless sway with its
# default tiling, on a 1920 x 1080 output. Where X11 is offered too, the game takes X11. At scale 1:
# the window floats at 640 x 490, its app_id the desktop entry's; a held arrow moves the ship; F12
# writes one PNG, the picture on the screen; Ctrl+Plus gives the window at 2, a whole 1280 x 980,
# and Ctrl+Minus takes it back; F11 gives the picture enlarged twice over the whole output, and F11
# again the window at 640 x 490 as it was; sway's close ends the game with status 0 within 200 ms;
# a frame in play damages only what changed, and sway reads it from the game's back buffer itself.
# At scale 2 every pixel of the picture is a 2 x 2 square; at scale 1.5, with whole scaling, a
# pixel of the output, and a 2 x 2 square in fullscreen; F10 there, sharp, the playfield fills the
# output's height and the window's 960 x 735 pixels show the picture 1.5 times, kept. Started with
# the factor 2 kept, the window is 1280 x 980, whole on the output.
# When the compositor goes away, the game ends with a failure and one line on stderr.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
source "$(dirname "$0")/lib_wayland.sh"
e2e_init "$@"
wayland_init

# What the game does not do yet on Wayland. Each check named here is skipped with a line; the
# work that makes it pass takes it off the list.
pending=()

# checking NAME: true when the check is to run; prints that it is skipped when it is pending.
checking() {
    if [[ " ${pending[*]} " == *" $1 "* ]]; then
        echo "PENDING: $1 (skipped: the game does not do it yet)"
        return 1
    fi
}

# The game's node lies whole on the 1920 x 1080 output.
whole='.rect.x >= 0 and .rect.y >= 0 and .rect.x + .rect.width <= 1920 and .rect.y + .rect.height <= 1080'

# shows_picture EXPECTED LABEL: the game's window shows it, in the output's pixels, within 3 s.
# Right after a resize sway may report the new size while the output still shows the old buffer,
# or the window moves once more: the picture's place is found anew on each try.
shows_picture() {
    local place="" x y w h wrong=all
    WAIT_STEP=0.1 wait_until 3000 picture_shown "$1" && return 0
    [[ -n $place ]] || e2e_fail "$2: $(cat "$E2E_DIR/surface.log")"
    e2e_fail "$2: $wrong pixels of the picture at ${w}x$h+$x+$y differ"
}

# picture_shown EXPECTED: the game's window shows it; sets shows_picture's place, x, y, w, h and
# wrong.
picture_shown() {
    place=$(surface "$1" 2>"$E2E_DIR/surface.log") || return 1
    read -r x y w h <<<"$place"
    wayland_shot "$E2E_DIR/shown.ppm" "$x" "$y" "$w" "$h"
    wrong=$(differing "$1" "$E2E_DIR/shown.ppm")
    [[ "$wrong" == 0 ]]
}

# --- Where the desktop offers X11 and Wayland both, SDL takes X11 ---------------------------------
start_xvfb
start_sway "output HEADLESS-1 mode 1920x1080 scale 1"
GAME_WORKDIR=$(make_data)
GAME_DRIVER="" start_wayland_game "$GAME_WORKDIR" DISPLAY="$DISPLAY"
WINDOW=$(find_window "$GAME_PID" 20000) || e2e_fail "no X11 window: $(cat "$GAME_WORKDIR/game.out")"
[[ -z "$(game_node)" ]] || e2e_fail "the game made a Wayland window where X11 is offered too"
send_close "$WINDOW"
wait_exit "$GAME_PID" 5000 || e2e_fail "the game on X11 did not end after the close"
((EXIT_CODE == 0)) || e2e_fail "the game on X11 ended with $EXIT_CODE"
kill -TERM "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=""
echo "X11 and Wayland offered: the game took X11"

# --- Scale 1 ---------------------------------------------------------------------------------------
whole_scaling  # fullscreen's picture is of a whole factor (the sharp one comes at scale 1.5)
give_user "$XDG_CONFIG_HOME"
run_wayland_until_play
if checking float; then
    wait_for_node '.type == "floating_con" and .window_rect.width == 640 and .window_rect.height == 490' 3000 ||
        e2e_fail "float: the window is not floating at 640 x 490: $(node_field '[.type, .window_rect]')"
    echo "float: the window floats at 640 x 490"
fi
entryId=$(sed -n 's/^StartupWMClass=//p' "$SOURCE_DIR/packaging/org.vantorbel.Vantorbel.desktop")
[[ "$(node_field .app_id)" == "$entryId" ]] ||
    e2e_fail "app_id: the window's is $(node_field .app_id), not the desktop entry's $entryId"
echo "app_id: the desktop entry's, $entryId"

f12_picture "$E2E_DIR/at1.ppm" "screenshot"
shows_picture "$E2E_DIR/at1.ppm" "screenshot"
echo "screenshot: F12 wrote one PNG of 640 x 490, the picture the window shows"

place=$(surface "$E2E_DIR/at1.ppm") || e2e_fail "ship: no picture in the window"
read -r x y w h <<<"$place"
wayland_settled_shot "$E2E_DIR/still.ppm" "$x" "$y" "$w" "$h"
type_keys -P Left -s 1000 -p Left
wayland_shot "$E2E_DIR/moved.ppm" "$x" "$y" "$w" "$h"
moved=$(differing "$E2E_DIR/still.ppm" "$E2E_DIR/moved.ppm")
((moved > 0)) || e2e_fail "ship: Left held for 1 s changed nothing"
echo "ship: Left held for 1 s, $moved pixels changed"
wayland_settled_shot "$E2E_DIR/at1.ppm" "$x" "$y" "$w" "$h"  # the ship where it stopped

if checking enlarge; then
    # SDL 2.26 on Wayland drops a key it knows no scancode for, as wtype's own plus; the keypad's
    # plus is one it knows.
    type_keys -M ctrl -k KP_Add -m ctrl
    wait_for_node '.type == "floating_con" and .window_rect.width == 1280 and .window_rect.height == 980' 3000 ||
        e2e_fail "enlarge: Ctrl+Plus gave $(node_field '[.type, .window_rect]'), not 1280 x 980"
    wait_for_node "$whole" 3000 || e2e_fail "enlarge: the window at $(node_field .rect) is not whole on the output"
    "$PICTOOL" enlarge "$E2E_DIR/at1.ppm" 2 1280 980 0 0 "$E2E_DIR/at2.ppm" || e2e_fail "no enlarged picture"
    shows_picture "$E2E_DIR/at2.ppm" "enlarge"
    type_keys -M ctrl -k minus -m ctrl
    wait_for_node '.window_rect.width == 640 and .window_rect.height == 490' 3000 ||
        e2e_fail "enlarge: Ctrl+Minus gave $(node_field .window_rect), not 640 x 490"
    shows_picture "$E2E_DIR/at1.ppm" "enlarge, back at 1"
    echo "enlarge: Ctrl+Plus gave 1280 x 980, every pixel a 2 x 2 square; Ctrl+Minus 640 x 490"
fi

# The playfield, 512 columns and 474 rows of the 640 x 490, enlarged twice and centred on the
# 1920 x 1080 output.
type_keys -k F11
wait_for_node '.fullscreen_mode == 1 and .rect.width == 1920 and .rect.height == 1080' 3000 ||
    e2e_fail "fullscreen: F11 gave $(node_field '[.fullscreen_mode, .rect]')"
"$PICTOOL" enlarge "$E2E_DIR/at1.ppm" 2 1920 1080 $(((1920 - 512 * 2) / 2)) $(((1080 - 474 * 2) / 2)) \
    "$E2E_DIR/full.ppm" || e2e_fail "no enlarged picture"
wrong=$(wayland_shows "$E2E_DIR/full.ppm" 0 0 1920 1080)
[[ "$wrong" == 0 ]] || e2e_fail "fullscreen: $wrong pixels differ from the picture enlarged twice"
type_keys -k F11
wait_for_node '.fullscreen_mode == 0' 3000 || e2e_fail "fullscreen: F11 again left the window fullscreen"
echo "fullscreen: F11 gave the picture enlarged twice on 1920 x 1080, F11 again left it"
if checking fullscreen_back; then
    wait_for_node '.type == "floating_con" and .window_rect.width == 640 and .window_rect.height == 490' 3000 ||
        e2e_fail "fullscreen_back: the window is $(node_field '[.type, .window_rect]'), not 640 x 490"
    shows_picture "$E2E_DIR/at1.ppm" "fullscreen_back"
    echo "fullscreen_back: the window at 640 x 490 again, showing the picture it showed"
fi

CON_ID=$(node_field .id)  # shown anew, the window is a new container

# Tiled by the player, the window takes the tile: the picture is enlarged by the largest whole
# factor that fits it and the playfield centred, as in fullscreen.
as_user swaymsg "[con_id=$CON_ID] floating disable" >/dev/null || e2e_fail "swaymsg floating disable"
wait_for_node '.type == "con"' 3000 || e2e_fail "tiled: the window is $(node_field .type)"
read -r cx cy cw ch <<<"$(node_field '.rect.x + .window_rect.x, .rect.y + .window_rect.y,
    .window_rect.width, .window_rect.height' | paste -sd ' ')"
fit=$((cw / 640 < ch / 490 ? cw / 640 : ch / 490))
"$PICTOOL" enlarge "$E2E_DIR/at1.ppm" "$fit" "$cw" "$ch" $(((cw - 512 * fit) / 2)) $(((ch - 474 * fit) / 2)) \
    "$E2E_DIR/tiled.ppm" || e2e_fail "no enlarged picture"
wrong=$(wayland_shows "$E2E_DIR/tiled.ppm" "$cx" "$cy" "$cw" "$ch")
[[ "$wrong" == 0 ]] || e2e_fail "tiled: $wrong pixels of the ${cw}x$ch tile differ from the picture enlarged $fit times"
echo "tiled: the ${cw}x$ch tile shows the picture enlarged $fit times, the playfield centred"
as_user swaymsg "[con_id=$CON_ID] kill" >/dev/null || e2e_fail "swaymsg kill"
wait_exit "$GAME_PID" 2000 || e2e_fail "close: the game did not end after sway's close"
((EXIT_CODE == 0)) || e2e_fail "close: exit code $EXIT_CODE: $(cat "$GAME_WORKDIR/game.out")"
((EXIT_MS <= 200)) || e2e_fail "close: it took $EXIT_MS ms"
echo "close: exit code 0 after $EXIT_MS ms"

# --- What a frame sends: in play only the playfield changes, and only that is damaged -------------
GAME_WORKDIR=$(make_data)
start_wayland_game "$GAME_WORKDIR" WAYLAND_DEBUG=client
wait_for_node '.name | endswith("Dot Move)")' 20000 || e2e_fail "damage: no window in play"
# sent_in_play COUNT: the game has sent that many frames since its title said play. Twice the 30
# looked at below, which so lie well past the frames that begin play.
sent_in_play() {
    (($(awk '/set_title\(".*Dot Move\)"\)/ { play = 1 } play && /\.damage_buffer\(/ { n++ }
        END { print n + 0 }' "$GAME_WORKDIR/game.out") >= $1))
}
WAIT_STEP=0.05 wait_until 10000 sent_in_play 60 || e2e_fail "damage: fewer than 60 frames sent in play"
# At 1 the frames are the back buffer's own memory, which sway maps: no copy after the game's put.
# Only a little-endian game's pixels are XRGB8888 as they are (its ELF header's byte order, 1).
if [[ $(od -An -tu1 -j5 -N1 "$GAME" | tr -d ' ') == 1 ]]; then
    [[ -n $(pictures_mapped "$SWAY_PID") ]] ||
        e2e_fail "sway maps none of the game's picture memory: frames at 1 are copies"
fi
as_user swaymsg "[con_id=$(node_field .id)] kill" >/dev/null || e2e_fail "swaymsg kill"
wait_exit "$GAME_PID" 2000 || e2e_fail "damage: the game did not end after sway's close"
# The damage the game sends with each buffer it attaches, as "width height", the last 30 frames.
damages=$(awk '/\.attach\(wl_buffer/ { attached = 1; next }
    attached && /\.damage_buffer\(/ { attached = 0; sub(/.*damage_buffer\(/, ""); sub(/\).*/, "")
        split($0, d, ", "); print d[3], d[4] }' "$GAME_WORKDIR/game.out" | tail -n 30)
(($(grep -c '' <<<"$damages") == 30)) || e2e_fail "damage: fewer than 30 frames sent: $damages"
while read -r w h; do
    ((w * h < 640 * 490)) || e2e_fail "damage: a frame in play damaged ${w}x$h, the whole window"
done <<<"$damages"
echo "damage: each of the last 30 frames damaged $(sort -u <<<"$damages" | tr ' ' x | paste -sd ,) of 640x490"

# --- A start with the factor 2 kept: the window shown at 1280 x 980, whole on the output ----------
if checking kept2; then
    settings=$XDG_CONFIG_HOME/vantorbel/display.conf
    mkdir -p "$(dirname "$settings")"
    printf 'window-factor = 2\nfullscreen = no\n' >"$settings"
    give_user "$XDG_CONFIG_HOME"
    run_wayland_until_play
    wait_for_node '.type == "floating_con" and .window_rect.width == 1280 and .window_rect.height == 980' 3000 ||
        e2e_fail "kept 2: the window is $(node_field '[.type, .window_rect]'), not 1280 x 980"
    wait_for_node "$whole" 3000 || e2e_fail "kept 2: the window at $(node_field .rect) is not whole on the output"
    echo "kept 2: the window starts at 1280 x 980 at $(node_field -j '.rect.x, ",", .rect.y')"
    as_user swaymsg "[con_id=$CON_ID] kill" >/dev/null || e2e_fail "swaymsg kill"
    wait_exit "$GAME_PID" 2000 || e2e_fail "kept 2: the game did not end after sway's close"
    rm -f "$settings"
fi

# --- Scale 2 ---------------------------------------------------------------------------------------
start_sway "output HEADLESS-1 mode 1920x1080 scale 2"
run_wayland_until_play
f12_picture "$E2E_DIR/picture.ppm" "scale 2"
"$PICTOOL" enlarge "$E2E_DIR/picture.ppm" 2 1280 980 0 0 "$E2E_DIR/crisp.ppm" || e2e_fail "no enlarged picture"
shows_picture "$E2E_DIR/crisp.ppm" "scale 2"
echo "scale 2: every pixel of the picture a 2 x 2 square of the output's"

# --- Scale 1.5 -------------------------------------------------------------------------------------
# The window of 640 x 490 points has 960 x 735 pixels: with whole scaling, the picture at 1 in the
# middle of them, each of its pixels one of the output's.
whole_scaling
give_user "$XDG_CONFIG_HOME"
start_sway "output HEADLESS-1 mode 1920x1080 scale 1.5"
run_wayland_until_play
f12_picture "$E2E_DIR/picture.ppm" "scale 1.5"
read -r cx cy <<<"$(node_field '.rect.x + .window_rect.x, .rect.y + .window_rect.y' | paste -sd ' ')"
cx=$(((cx * 3 + 1) / 2)) cy=$(((cy * 3 + 1) / 2))  # as sway rounds
output_shot "$E2E_DIR/content.ppm" "$cx" "$cy" 960 735
read -r _ _ rx ry <<<"$("$PICTOOL" box "$E2E_DIR/picture.ppm" ffffff)"
read -r _ _ sx sy <<<"$("$PICTOOL" box "$E2E_DIR/content.ppm" ffffff)"
[[ -n $sx && $sx != none ]] || e2e_fail "scale 1.5: the picture's white pixel is not in the window"
((sx - rx == 160 && sy - ry == 122)) ||
    e2e_fail "scale 1.5: the picture at $((sx - rx)),$((sy - ry)) of the window's pixels, not 160,122"
x=$((cx + 160)) y=$((cy + 122))
wrong=$(SCREEN_SHOT=output_shot shows "$E2E_DIR/picture.ppm" "$x" "$y" 640 490)
[[ "$wrong" == 0 ]] || e2e_fail "scale 1.5: $wrong pixels of the picture at 640x490+$x+$y differ"
echo "scale 1.5: the picture at 1 in the middle of the window's 960 x 735 pixels, one to one"
# Fullscreen counts the output's pixels too: the playfield enlarged twice, centred.
type_keys -k F11
wait_for_node '.fullscreen_mode == 1 and .rect.width == 1280 and .rect.height == 720' 3000 ||
    e2e_fail "scale 1.5: F11 gave $(node_field '[.fullscreen_mode, .rect]')"
"$PICTOOL" enlarge "$E2E_DIR/picture.ppm" 2 1920 1080 $(((1920 - 512 * 2) / 2)) $(((1080 - 474 * 2) / 2)) \
    "$E2E_DIR/full.ppm" || e2e_fail "no enlarged picture"
wrong=$(SCREEN_SHOT=output_shot shows "$E2E_DIR/full.ppm" 0 0 1920 1080)
[[ "$wrong" == 0 ]] || e2e_fail "scale 1.5: fullscreen, $wrong pixels differ from the picture enlarged twice"
echo "scale 1.5: fullscreen shows the picture enlarged twice over the output's 1920 x 1080 pixels"
# F10, sharp: the playfield fills the output's 1080 rows; back in the window, the picture fills its
# 960 x 735 pixels, 1.5 times; the choice is kept.
type_keys -k F10
read -r w h left top <<<"$(sharp_place 1920 1080 640 490)"
"$PICTOOL" sharp "$E2E_DIR/picture.ppm" "$w" "$h" "$left" "$top" 1920 1080 "$E2E_DIR/full.ppm" ||
    e2e_fail "no sharp picture"
wrong=$(SCREEN_SHOT=output_shot shows_sharp "$E2E_DIR/full.ppm" 0 0 1920 1080)
[[ "$wrong" == 0 ]] ||
    e2e_fail "scale 1.5: sharp fullscreen, $wrong pixels differ from the picture enlarged to ${w}x$h at $left,$top"
read -r _ litHeight _ <<<"$("$PICTOOL" lit "$E2E_DIR/actual.ppm")"
((litHeight * 100 >= 1080 * 97)) || e2e_fail "scale 1.5: sharp fullscreen fills $litHeight of 1080 rows"
echo "scale 1.5: F10 fills $litHeight of the output's 1080 rows with the playfield, sharply"
type_keys -k F11
wait_for_node '.fullscreen_mode == 0' 3000 || e2e_fail "scale 1.5: F11 left $(node_field '[.fullscreen_mode, .rect]')"
read -r cx cy <<<"$(node_field '.rect.x + .window_rect.x, .rect.y + .window_rect.y' | paste -sd ' ')"
cx=$(((cx * 3 + 1) / 2)) cy=$(((cy * 3 + 1) / 2))
"$PICTOOL" sharp "$E2E_DIR/picture.ppm" 960 735 0 0 960 735 "$E2E_DIR/content.ppm" || e2e_fail "no sharp picture"
wrong=$(SCREEN_SHOT=output_shot shows_sharp "$E2E_DIR/content.ppm" "$cx" "$cy" 960 735)
[[ "$wrong" == 0 ]] || e2e_fail "scale 1.5: $wrong of the window's 960 x 735 pixels differ from the picture 1.5 times"
grep -q -x "scaling = sharp" "$XDG_CONFIG_HOME/vantorbel/display.conf" ||
    e2e_fail "scale 1.5: F10 was not kept: $(cat "$XDG_CONFIG_HOME/vantorbel/display.conf")"
echo "scale 1.5: the window's 960 x 735 pixels show the picture 1.5 times, sharply; F10 kept"

one_screenshot_each

# --- The compositor ends under the game ----------------------------------------------------------
# Three times over, as the end may find the game in the middle of reading its own events or in SDL's.
for round in 1 2 3; do
    if ((round > 1)); then
        start_sway "output HEADLESS-1 mode 1920x1080 scale 1"
        run_wayland_until_play
    fi
    stop_sway
    wait_exit "$GAME_PID" 2000 || e2e_fail "compositor gone ($round): the game did not end"
    ((EXIT_CODE != 0)) || e2e_fail "compositor gone ($round): exit code 0, as after a close"
    lines=$(grep -c '' "$GAME_WORKDIR/game.out")
    ((lines == 1)) ||
        e2e_fail "compositor gone ($round): $lines lines on stderr: $(cat "$GAME_WORKDIR/game.out")"
done
echo "compositor gone: exit code $EXIT_CODE each time, said: $(cat "$GAME_WORKDIR/game.out")"
echo "PASS"
