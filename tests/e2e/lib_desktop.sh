# shellcheck shell=bash
# The pieces of the end-to-end tests on a desktop with a window manager: X servers of a screen
# size given, openbox, a stage that looks the same in every frame, the game window's geometry,
# screenshots of the screen and their comparison. Source it after lib.sh.

# screen SIZE: a new X server with one screen of that size, in place of the last one (SDL takes a
# second screen of one server for a second monitor at the same place).
screen() {
    if [[ -n "$XVFB_PID" ]]; then
        kill -TERM "$XVFB_PID"
        wait "$XVFB_PID" 2>/dev/null
    fi
    start_xvfb_screens -screen 0 "${1}x24"
}

# start_wm: openbox on the screen, with the configuration file WM_CONFIG where that is set; sets
# WM_PID once it manages windows. openbox names itself the window manager before it has loaded its
# theme, and a window mapped in between is never mapped (seconds where the theme's fonts have no
# cache yet), so the wait is for its startup command.
start_wm() {
    xprop -root -remove VANTORBEL_WM_READY  # set by an openbox started before on this server
    HOME=$E2E_DIR openbox --sm-disable ${WM_CONFIG:+--config-file "$WM_CONFIG"} \
        --startup "xprop -root -f VANTORBEL_WM_READY 8s -set VANTORBEL_WM_READY yes" \
        >"$E2E_DIR/openbox.log" 2>&1 &
    WM_PID=$!
    E2E_PIDS+=("$WM_PID")
    wait_until 20000 wm_ready || e2e_fail "openbox did not start: $(cat "$E2E_DIR/openbox.log")"
}

wm_ready() { [[ "$(xprop -root VANTORBEL_WM_READY 2>/dev/null)" == *'"yes"' ]]; }

# A stage that looks the same in every frame although it scrolls: a tile of vertical stripes,
# each column another colour, and a ship and sight with detail in both directions. The sight's
# left half is transparent, and it has one white pixel, a colour no stripe has.
make_data() {
    local dir
    dir=$(make_stage 0,1,0)  # 1 pixel a frame, no speed measurement
    bmp "$dir/bm2/00.bmp" 16 16 'i * 17' '255 - i * 17' 'i % 3 * 127'
    bmp "$dir/bmp/chr25-1.bmp" 32 32 '(i * 7 + j * 3) % 16 * 17' 'i * j % 8 * 255 / 7' \
        '(i / 4 + j / 4) % 2 * 255'
    bmp "$dir/bmp/chr25-2.bmp" 32 32 'i == 20 && j == 3 ? 255 : 0' 'i >= 16 ? 255 : 0' \
        'i == 20 && j == 3 ? 255 : 0'
    echo "$dir"
}

# client: "x y width height" of the window's client area on the screen.
client() {
    xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}

# outer: "x y width height" of the window with the frame the window manager draws around it.
outer() {
    local left=0 right=0 top=0 bottom=0 x y w h extents
    extents=$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS 2>/dev/null)
    if [[ "$extents" == *=* ]]; then
        IFS=', ' read -r left right top bottom <<<"${extents#*= }"
    fi
    read -r x y w h <<<"$(client)"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# wait_for_client GEOMETRY: waits up to 3 s for the client area to have it.
wait_for_client() { wait_until 3000 client_is "$1"; }

client_is() { [[ "$(client)" == "$1" ]]; }

# differing A B: how many pixels of the two pictures differ.
differing() { "$PICTOOL" differ "$1" "$2"; }

# The pictures of settled_shot and shows: shot, of the X screen, unless a test names another.
SCREEN_SHOT=shot

# settled_shot FILE X Y WIDTH HEIGHT: that part of the screen once play shows there and stays the
# same: the sight (its one white pixel, which no stripe has) is drawn, and a window manager's
# resize has been repainted. Every frame of this stage looks the same.
settled_shot() {
    rm -f "$E2E_DIR/last.ppm"
    WAIT_STEP=0.1 wait_until 5000 settled "$@" || e2e_fail "the window's picture did not settle in play"
}

# settled FILE X Y WIDTH HEIGHT: a shot into FILE shows the sight and is the shot before (last.ppm),
# which it becomes where it is not.
settled() {
    local file=$1 last="$E2E_DIR/last.ppm"
    "$SCREEN_SHOT" "$file" "$2" "$3" "$4" "$5"
    [[ -e $last ]] && (($("$PICTOOL" count "$file" ffffff) > 0)) &&
        [[ "$(differing "$file" "$last")" == 0 ]] && return 0
    mv -f "$file" "$last"
    return 1
}

# shows EXPECTED X Y WIDTH HEIGHT: waits up to 3 s for that part of the screen to be the expected
# picture; prints how many pixels differ at last.
shows() {
    WAIT_STEP=0.1 wait_until 3000 shown "$@"
    echo "$WRONG"
}

# shown EXPECTED X Y WIDTH HEIGHT: that part of the screen is the picture; sets WRONG to how many
# pixels differ.
shown() {
    "$SCREEN_SHOT" "$E2E_DIR/actual.ppm" "$2" "$3" "$4" "$5"
    WRONG=$(differing "$1" "$E2E_DIR/actual.ppm")
    [[ "$WRONG" == 0 ]]
}

# toggle KEYS: presses them as the player does, on the focused game window.
toggle() {
    timeout 2 xdotool windowfocus "$WINDOW"
    timeout 2 xdotool key "$1"
}

# The columns of the client area from its left edge, and the rows from its top, that play draws into.
playfieldWidth=512
playfieldHeight=474

# check_fullscreen SCREEN_W SCREEN_H FACTOR WINDOWED_SHOT CLIENT_W CLIENT_H LABEL: the client
# area enlarged by the largest whole factor that fits, the playfield centred, on black.
check_fullscreen() {
    local width=$1 height=$2 factor=$3 windowed=$4 clientWidth=$5 clientHeight=$6 label=$7
    wait_for_client "0 0 $width $height" || e2e_fail "$label: not fullscreen but $(client)"
    local fit=$((width / clientWidth < height / clientHeight ? width / clientWidth : height / clientHeight))
    ((fit == factor)) || e2e_fail "$label: a client area of ${clientWidth}x$clientHeight fits $fit times"
    # What play draws, the frame's columns and rows of the client area, is centred; the rest lies
    # beside and below it.
    local shownHeight=$((clientHeight > playfieldHeight ? playfieldHeight : clientHeight))
    local left=$(((width - playfieldWidth * factor) / 2)) top=$(((height - shownHeight * factor) / 2))
    "$PICTOOL" enlarge "$windowed" "$factor" "$width" "$height" "$left" "$top" "$E2E_DIR/expected.ppm" ||
        e2e_fail "$label: no enlarged picture"
    local wrong
    wrong=$(shows "$E2E_DIR/expected.ppm" 0 0 "$width" "$height")
    [[ "$wrong" == 0 ]] || e2e_fail "$label: $wrong pixels differ from the window's picture enlarged $factor times"
    xrefresh  # every window exposed: the game repaints
    wrong=$(shows "$E2E_DIR/expected.ppm" 0 0 "$width" "$height")
    [[ "$wrong" == 0 ]] || e2e_fail "$label: after an expose $wrong pixels differ"
    echo "$label: ${width}x$height, the client area ${clientWidth}x$clientHeight enlarged $factor times at $left,$top"
}

# sharp_place SCREEN_W SCREEN_H CLIENT_W CLIENT_H: "width height left top" of the client area
# enlarged so that the playfield (the client area where it is smaller) fills the tighter side of
# the screen, centred.
sharp_place() {
    local width=$1 height=$2 clientWidth=$3 clientHeight=$4 fitWidth fitHeight over under
    fitWidth=$((clientWidth > playfieldWidth ? playfieldWidth : clientWidth))
    fitHeight=$((clientHeight > playfieldHeight ? playfieldHeight : clientHeight))
    if ((width * fitHeight < height * fitWidth)); then
        over=$width under=$fitWidth
    else
        over=$height under=$fitHeight
    fi
    echo "$((clientWidth * over / under)) $((clientHeight * over / under))" \
        "$(((width - fitWidth * over / under) / 2)) $(((height - fitHeight * over / under) / 2))"
}

# shows_sharp EXPECTED X Y WIDTH HEIGHT: as shows, for a sharp enlargement made by pictool sharp:
# each colour of every pixel within 2 of the expected one, as the game's shares are rounded.
shows_sharp() {
    local actual="$E2E_DIR/actual.ppm" deadline=$(($(e2e_now_ms) + 3000)) wrong
    while :; do
        "$SCREEN_SHOT" "$actual" "$2" "$3" "$4" "$5"
        wrong=$("$PICTOOL" near "$1" "$actual" 2)
        [[ "$wrong" == 0 ]] || (($(e2e_now_ms) >= deadline)) && break
        sleep 0.1
    done
    echo "$wrong"
}

# check_windowed CLIENT WINDOWED_SHOT CAPTION LABEL: back in the window as it was.
check_windowed() {
    wait_for_client "$1" || e2e_fail "$4: the client area is at $(client), not $1"
    [[ "$(outer)" == "0 0 640 490" ]] || e2e_fail "$4: the window is at $(outer)"
    [[ "$(caption)" == "$3" ]] || e2e_fail "$4: the caption is $(caption)"
    xprop -id "$WINDOW" _NET_WM_ICON | grep -q -E "Icon \([1-9][0-9]* x [1-9][0-9]*\)" ||
        e2e_fail "$4: the window has no icon"
    local x y w h wrong
    read -r x y w h <<<"$1"
    wrong=$(shows "$2" "$x" "$y" "$w" "$h")
    [[ "$wrong" == 0 ]] || e2e_fail "$4: $wrong pixels differ from the window's picture before"
    xrefresh
    wrong=$(shows "$2" "$x" "$y" "$w" "$h")
    [[ "$wrong" == 0 ]] || e2e_fail "$4: after an expose $wrong pixels differ"
}
