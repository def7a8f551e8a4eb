#!/usr/bin/env bash
# The game window under X without a window manager: captions in the order of start-up, the
# window's place, size and fixed frame, its class the desktop entry's (a player's own
# SDL_VIDEO_X11_WMCLASS winning), frames read by the server from the back buffer's own memory, and
# closing it like a user at start-up and in play.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

titleCaption="タイトル名"
loadingCaption="データ読取中 しばらくお待ち下さい"
measuringCaption="CPU速度測定中 しばらくお待ち下さい"
playPattern='Vantorbel1 \([0-9]+Dot Move\)'

# --- A run up to play, closed in play -------------------------------------------------------------
spy="$E2E_DIR/captions-play.txt"
start_caption_spy "$spy"
workdir=$(make_workdir)
start_game "$workdir"
wait_for_line "$spy" "$playPattern" 60000 >/dev/null ||
    e2e_fail "no play caption; captions: $(cat "$spy"); game: $(cat "$workdir/game.out")"
echo "start-up to the play caption: $(( $(e2e_now_ms) - GAME_START_MS )) ms"
window=$(find_window "$GAME_PID") || e2e_fail "no window of the game"

# The captions the game window had, each change once, in order, after the placeholder; the
# measuring caption only where setup.txt asks for no usable speed.
sequence=$(awk -v w="$(printf '0x%x' "$window")" '$1 == w { $1 = ""; print substr($0, 2) }' "$spy" |
    uniq | grep -v -x -F "Vantorbel" | sed -E "s/^$playPattern\$/PLAY/")
[[ "$sequence" == "$titleCaption"$'\n'"$loadingCaption"$'\n'PLAY ||
    "$sequence" == "$titleCaption"$'\n'"$loadingCaption"$'\n'"$measuringCaption"$'\n'PLAY ]] ||
    e2e_fail "captions out of order: $(echo "$sequence" | tr '\n' '|')"

info=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
width=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
height=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
[[ "$x,$y ${width}x$height" == "0,0 640x490" ]] || e2e_fail "window at $x,$y size ${width}x$height"

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
if ! grep -q "minimum size: 640 by 490" <<<"$hints" || ! grep -q "maximum size: 640 by 490" <<<"$hints"; then
    e2e_fail "the window can be resized: $hints"
fi

xprop -id "$window" _NET_WM_ICON | grep -q -E "Icon \([1-9][0-9]* x [1-9][0-9]*\)" ||
    e2e_fail "the window has no icon"

# The desktop entry's class, by which docks and task switchers show the entry's name and icon.
entryClass=$(sed -n 's/^StartupWMClass=//p' "$SOURCE_DIR/packaging/org.vantorbel.Vantorbel.desktop")
[[ "$(xprop -id "$window" WM_CLASS)" == "WM_CLASS(STRING) = \"$entryClass\", \"$entryClass\"" ]] ||
    e2e_fail "the window's class is not the desktop entry's $entryClass: $(xprop -id "$window" WM_CLASS)"

# Frames reach the server in the back buffer's own memory (1024 x 768, the screen's size), which the
# server maps: no copy between the game's put and the screen.
screenBytes=$(( 1024 * 768 * 4 ))
backBuffer=$(pictures_mapped "$GAME_PID" | awk -v bytes="$screenBytes" '$2 == bytes { print $1 }')
[[ -n "$backBuffer" ]] ||
    e2e_fail "the back buffer is in no shared memory; the game maps $(pictures_mapped "$GAME_PID" | tr '\n' '|')"
pictures_mapped "$XVFB_PID" | awk -v inode="$backBuffer" '$1 == inode { found = 1 } END { exit !found }' ||
    e2e_fail "the server does not map the back buffer's memory; it maps $(pictures_mapped "$XVFB_PID" | tr '\n' '|')"

sleep 0.5  # a few frames of play
kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended by itself"
send_close "$window"
wait_exit "$GAME_PID" 2000 || e2e_fail "the game did not end after close"
echo "close in play: exit code $EXIT_CODE after $EXIT_MS ms"
(( EXIT_CODE == 0 )) || e2e_fail "exit code $EXIT_CODE after close in play"
(( EXIT_MS <= 200 )) || e2e_fail "close in play took $EXIT_MS ms"

# --- The player's own window class, set for SDL, wins ---------------------------------------------
SDL_VIDEO_X11_WMCLASS=players.own start_game "$(make_workdir)"
window=$(find_window "$GAME_PID") || e2e_fail "no window of the game with a class of the player's"
[[ "$(xprop -id "$window" WM_CLASS)" == 'WM_CLASS(STRING) = "players.own", "players.own"' ]] ||
    e2e_fail "SDL_VIDEO_X11_WMCLASS=players.own gave $(xprop -id "$window" WM_CLASS)"
send_close "$window"
wait_exit "$GAME_PID" 2000 || e2e_fail "the game with a class of the player's did not end after close"
echo "SDL_VIDEO_X11_WMCLASS of the player's: the window's class"

# --- Runs closed at start-up: at the first caption, while loading, while measuring the speed -----
# The spy reads a caption when it hears of the change: one behind on a loaded machine reads the
# caption after a short one, and another run is started.
for caption in "$titleCaption" "$loadingCaption" "$measuringCaption"; do
    for ((run = 1; ; run++)); do
        # A file of its own: the spies of the runs before still write into theirs.
        spy=$(mktemp "$E2E_DIR/spy.XXXX")
        start_caption_spy "$spy"
        workdir=$(make_workdir)
        printf '0,0,0\r\n' >"$workdir/setup.txt"  # no usable speed: it is measured
        start_game "$workdir"
        line=$(wait_for_line "$spy" " ($caption|$playPattern)\$" 20000) ||
            e2e_fail "no caption $caption; captions: $(tr '\n' '|' <"$spy"); game: $(cat "$workdir/game.out")"
        [[ "$line" == *" $caption" ]] && break
        ((run < 5)) || e2e_fail "in $run runs play came before the caption $caption: $(tr '\n' '|' <"$spy")"
        send_close "${line%% *}"
        wait_exit "$GAME_PID" 2000 || e2e_fail "the game did not end after close in play"
    done
    send_close "${line%% *}"
    wait_exit "$GAME_PID" 2000 || e2e_fail "the game did not end after close at $caption"
    echo "close at $caption (run $run): exit code $EXIT_CODE after $EXIT_MS ms"
    (( EXIT_CODE == 0 )) || e2e_fail "exit code $EXIT_CODE after close at $caption"
    (( EXIT_MS <= 200 )) || e2e_fail "close at $caption took $EXIT_MS ms"
done

echo "PASS"
