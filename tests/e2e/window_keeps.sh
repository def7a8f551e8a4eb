#!/usr/bin/env bash
# The game window keeps its place and size whatever other programs do to it. Under a window
# manager (openbox), hiding and showing it again, as a switch of workspaces does, leaves its client
# area where it was, as it leaves xlogo's, showing the same picture. Without a window manager,
# another program's resize of the window is undone: the game keeps its own size, its whole picture,
# and a factor enlarges that size.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_desktop.sh"
e2e_init "$@"

cycles=6

# hide_and_show WINDOW: hidden and shown again, as a switch of workspaces does, $cycles times.
hide_and_show() {
    local i
    for ((i = 0; i < cycles; i++)); do
        timeout 2 xdotool windowunmap --sync "$1" || e2e_fail "the window $1 could not be hidden"
        sleep 0.1  # the game takes the hiding in
        timeout 2 xdotool windowmap --sync "$1" || e2e_fail "the window $1 could not be shown"
        sleep 0.1
    done
    sleep 0.3  # a move after the last showing comes meanwhile
}

# --- Under openbox: hidden and shown again, the client area stays, as xlogo's does ---------------
screen 1600x1200
start_wm
run_until_play "$(make_data)"
windowedClient=$(client)
read -r cx cy cw ch <<<"$windowedClient"
[[ "$(outer)" == "0 0 640 490" ]] || e2e_fail "the window starts at $(outer)"
settled_shot "$E2E_DIR/windowed.ppm" "$cx" "$cy" "$cw" "$ch"
hide_and_show "$WINDOW"
[[ "$(client)" == "$windowedClient" ]] ||
    e2e_fail "after $cycles hidings the client area is at $(client), not $windowedClient"
wrong=$(shows "$E2E_DIR/windowed.ppm" "$cx" "$cy" "$cw" "$ch")
[[ "$wrong" == 0 ]] || e2e_fail "shown again, $wrong pixels differ from the picture before"
echo "hidden and shown $cycles times: the client area stays at $windowedClient, 0 pixels differ"

# xlogo, hidden and shown the same way, is where openbox leaves a window that does nothing.
game=$WINDOW
xlogo -geometry 200x200+800+100 >/dev/null 2>&1 &
xlogoPid=$!
E2E_PIDS+=("$xlogoPid")
# xlogo_framed: xlogo has a window (WINDOW) in openbox's frame.
xlogo_framed() {
    WINDOW=$(xdotool search --class xlogo 2>/dev/null | head -n1) && [[ -n "$WINDOW" ]] &&
        xprop -id "$WINDOW" _NET_FRAME_EXTENTS 2>/dev/null | grep -q =
}
WAIT_STEP=0.05 wait_until 5000 xlogo_framed || e2e_fail "no framed window of xlogo"
xlogoClient=$(client)
hide_and_show "$WINDOW"
[[ "$(client)" == "$xlogoClient" ]] ||
    e2e_fail "openbox itself moves xlogo's client area from $xlogoClient to $(client)"
echo "xlogo the same: its client area stays at $xlogoClient"
kill "$xlogoPid"
WINDOW=$game
close_and_check "close after the hidings"

# --- Without a window manager: another program's resize is undone, at 1 and at 2 ----------------
kill "$WM_PID"
wait "$WM_PID" 2>/dev/null
run_until_play "$(make_data)"
[[ "$(client)" == "0 0 640 490" ]] || e2e_fail "without a window manager the window is at $(client)"
settled_shot "$E2E_DIR/at1.ppm" 0 0 640 490
"$PICTOOL" enlarge "$E2E_DIR/at1.ppm" 2 1280 980 0 0 "$E2E_DIR/at2.ppm" || e2e_fail "no enlarged picture"

# resized_by_another WIDTH HEIGHT CLIENT PICTURE LABEL: the window back at CLIENT, showing PICTURE
# whole. The resize is made before xdotool ends (its display closes synchronously), so the size
# it finds is the game's doing.
resized_by_another() {
    timeout 2 xdotool windowsize "$WINDOW" "$1" "$2" || e2e_fail "$5: xdotool could not resize"
    wait_for_client "$3" || e2e_fail "$5: resized to $1x$2, the client area is at $(client), not $3"
    local x y w h wrong
    read -r x y w h <<<"$3"
    wrong=$(shows "$4" "$x" "$y" "$w" "$h")
    [[ "$wrong" == 0 ]] || e2e_fail "$5: $wrong pixels differ from the whole picture"
    echo "$5: resized to $1x$2 by another program, back at $3, 0 pixels differ"
}

resized_by_another 300 450 "0 0 640 490" "$E2E_DIR/at1.ppm" "at 1, smaller"
resized_by_another 900 700 "0 0 640 490" "$E2E_DIR/at1.ppm" "at 1, larger"
toggle ctrl+plus
wait_for_client "0 0 1280 980" || e2e_fail "Ctrl+Plus after the resizes gives $(client), not 1280x980"
wrong=$(shows "$E2E_DIR/at2.ppm" 0 0 1280 980)
[[ "$wrong" == 0 ]] || e2e_fail "Ctrl+Plus: $wrong pixels differ from the picture at 1 enlarged twice"
echo "Ctrl+Plus: the client area 2 times 640x490, 0 pixels differ"
resized_by_another 700 500 "0 0 1280 980" "$E2E_DIR/at2.ppm" "at 2"
close_and_check "close at 2"

echo "PASS"
