#!/usr/bin/env bash
# The window under a frame taller than the game's outer size of 640 x 490 was made for: openbox
# with a theme of a title bar about as tall as GNOME's and KDE's (37 pixels), made here, on a
# 1600 x 1200 screen. The client area is then just large enough for the whole 512 x 460
# playfield, 640 x 460, and shows what it shows under openbox's own 20-pixel title, where the
# outer size stays 640 x 490; F12 writes a PNG of 640 x 460; Ctrl+Plus gives 1280 x 920, the
# picture enlarged whole; F11 the whole picture enlarged twice on the screen.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
e2e_init "$@"

pictures="$HOME/Pictures"

# tall_theme: an openbox configuration whose theme is openbox's own with a title bar 20 pixels
# taller and no border, as GNOME's and KDE's frames on XWayland have (the title's font decides its
# height: 38 pixels with Debian's); prints its file.
tall_theme() {
    local theme="$E2E_DIR/.themes/Tall/openbox-3" config="$E2E_DIR/tall-rc.xml"
    mkdir -p "$theme"
    sed -e 's/^padding\.height:.*/padding.height: 12/' -e 's/^border\.width:.*/border.width: 0/' \
        /usr/share/themes/Clearlooks/openbox-3/themerc >"$theme/themerc" ||
        e2e_fail "openbox's Clearlooks theme is missing"
    sed 's|<name>Clearlooks</name>|<name>Tall</name>|' /etc/xdg/openbox/rc.xml >"$config"
    echo "$config"
}

# frame_top: the height of the frame above the client area, as the window manager tells it.
frame_top() {
    local left right top bottom
    IFS=', ' read -r left right top bottom <<<"$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed 's/.*= //')"
    echo "$top"
}

screen 1600x1200
whole_scaling  # fullscreen's picture is of a whole factor

# --- openbox's own theme: the playfield as it has always shown -----------------------------------
start_wm
run_until_play "$(make_data)"
[[ "$(outer)" == "0 0 640 490" ]] || e2e_fail "under openbox's own frame the window is at $(outer)"
read -r cx cy _ <<<"$(client)"
settled_shot "$E2E_DIR/playfield.ppm" "$cx" "$cy" 512 460
close_and_check "openbox's own frame"
kill "$WM_PID"
wait "$WM_PID" 2>/dev/null

# --- A tall title: the client area holds the whole playfield -------------------------------------
WM_CONFIG=$(tall_theme) start_wm
run_until_play "$(make_data)"
top=$(frame_top)
((top > 30)) || e2e_fail "the tall theme's frame is only $top pixels above the client area"
wait_for_client "0 $top 640 460" ||
    e2e_fail "under a frame of $top pixels the client area is at $(client), not 640 x 460 at 0,$top"
[[ "$(outer)" == "0 0 640 $((460 + top))" ]] || e2e_fail "the window is at $(outer)"
settled_shot "$E2E_DIR/at1.ppm" 0 "$top" 640 460
pamcut -width 512 -height 460 "$E2E_DIR/at1.ppm" >"$E2E_DIR/tall-playfield.ppm"
wrong=$(differing "$E2E_DIR/playfield.ppm" "$E2E_DIR/tall-playfield.ppm")
[[ "$wrong" == 0 ]] || e2e_fail "$wrong pixels of the playfield differ from the one under openbox's own frame"
echo "a frame of $top pixels: the client area 640x460 shows the whole playfield"

toggle F12
wait_for_screenshot "$pictures" 0 "F12"
[[ "$(pngtopnm "$SCREENSHOT" | pamfile -size)" == "640 460" ]] ||
    e2e_fail "F12 wrote $(pngtopnm "$SCREENSHOT" | pamfile)"
echo "F12: a PNG of 640 x 460"

toggle ctrl+plus
wait_for_client "0 $top 1280 920" || e2e_fail "Ctrl+Plus: the client area is at $(client), not 1280 x 920"
"$PICTOOL" enlarge "$E2E_DIR/at1.ppm" 2 1280 920 0 0 "$E2E_DIR/at2.ppm" || e2e_fail "no enlarged picture"
wrong=$(shows "$E2E_DIR/at2.ppm" 0 "$top" 1280 920)
[[ "$wrong" == 0 ]] || e2e_fail "Ctrl+Plus: $wrong pixels differ from the picture at 1 enlarged twice"
echo "Ctrl+Plus: the client area 1280x920 shows the picture at 1 enlarged twice"
toggle ctrl+minus
wait_for_client "0 $top 640 460" || e2e_fail "Ctrl+Minus: the client area is at $(client)"

toggle F11
check_fullscreen 1600 1200 2 "$E2E_DIR/at1.ppm" 640 460 "F11 under a frame of $top pixels"
close_and_check "close in fullscreen"

echo "PASS"
