# shellcheck shell=bash
# The pieces of the end-to-end tests on a Wayland desktop: a headless sway of the test's own with
# its default tiling, and the game, keys (wtype), screenshots (grim) and the window tree (swaymsg)
# on it. sway refuses to run as root, so root hands all of it to the user nobody (made when
# missing); anyone else runs it as themselves. Source it after lib.sh and lib_desktop.sh, then call
# wayland_init.

SWAY_PID=""
WAYLAND_USER=()

# wayland_init: checks the tools, picks the user and gives it the test's home, a runtime folder
# and the game.
wayland_init() {
    local tool
    for tool in sway swaymsg wtype grim jq pngtopnm pamfile; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps --with-tests)"
    done
    if ((EUID == 0)); then
        command -v setpriv >/dev/null || e2e_fail "setpriv is not installed (util-linux)"
        id -u nobody >/dev/null 2>&1 ||
            useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin nobody ||
            e2e_fail "no user nobody, and none can be made"
        WAYLAND_USER=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups)
        "${WAYLAND_USER[@]}" true || e2e_fail "root cannot become nobody here"
        chmod 755 "$E2E_DIR"
        chown -R nobody: "$HOME"
        # The tree may lie where nobody cannot reach it (a clone in root's home): a copy of the
        # game is played, from a folder of the test's.
        mkdir -m 755 "$E2E_DIR/bin"
        install -m 755 "$GAME" "$E2E_DIR/bin/vantorbel"
        GAME=$E2E_DIR/bin/vantorbel
    fi
    XDG_RUNTIME_DIR=$E2E_DIR/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    give_user "$XDG_RUNTIME_DIR"
}

# give_user PATH: makes what root made there the user's.
give_user() { ((EUID != 0)) || chown -R nobody: "$1"; }

# user_environment: sets USER_ENV, all of the environment the user's programs get: the test's
# home, the compositor, the daemons it is not to start (see e2e_init), and nothing else of this
# shell's.
user_environment() {
    USER_ENV=(HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
        PATH=/usr/bin:/bin LANG=C.UTF-8 DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
        PULSE_CLIENTCONFIG="$PULSE_CLIENTCONFIG")
    [[ -z ${WAYLAND_DISPLAY-} ]] || USER_ENV+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
    [[ -z ${SWAYSOCK-} ]] || USER_ENV+=(SWAYSOCK="$SWAYSOCK")
}

# as_user [ENV=VALUE...] COMMAND...: runs it as the user. Started in the background, it is to be
# run in a subshell that execs it, so that $! is the program's own process.
as_user() {
    user_environment
    "${WAYLAND_USER[@]}" env -i "${USER_ENV[@]}" "$@"
}

# start_sway CONFIG_LINE...: a new sway with those lines of configuration, in place of the last
# one, with a headless output for each line that sets one up ("output HEADLESS-<n> ..."); sets
# SWAY_PID, WAYLAND_DISPLAY and SWAYSOCK once it answers.
start_sway() {
    stop_sway
    local config=$E2E_DIR/sway.conf outputs
    printf '%s\n' "xwayland disable" "$@" >"$config"
    chmod 644 "$config"
    outputs=$(grep -c '^output HEADLESS-' "$config")
    rm -f "$XDG_RUNTIME_DIR"/wayland-* "$XDG_RUNTIME_DIR"/sway-ipc.*
    (user_environment && exec "${WAYLAND_USER[@]}" env -i "${USER_ENV[@]}" WLR_BACKENDS=headless \
        WLR_HEADLESS_OUTPUTS="$outputs" WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$config") >"$E2E_DIR/sway.log" 2>&1 </dev/null &
    SWAY_PID=$!
    E2E_PIDS+=("$SWAY_PID")
    WAIT_STEP=0.05 wait_until 10000 sway_answers || e2e_fail "sway does not answer: $(cat "$E2E_DIR/sway.log")"
}

# sway_answers: the sway started answers on its sockets, which are exported; fails the test where
# it has ended.
sway_answers() {
    kill -0 "$SWAY_PID" 2>/dev/null || e2e_fail "sway ended: $(cat "$E2E_DIR/sway.log")"
    local socket
    socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
    [[ -n $socket && -S $XDG_RUNTIME_DIR/wayland-1 ]] || return 1
    export WAYLAND_DISPLAY=wayland-1 SWAYSOCK=$socket
    quietly as_user swaymsg -t get_outputs
}

stop_sway() {
    [[ -n $SWAY_PID ]] || return 0
    kill -TERM "$SWAY_PID" 2>/dev/null
    wait "$SWAY_PID" 2>/dev/null
    SWAY_PID=""
    unset WAYLAND_DISPLAY SWAYSOCK
}

# start_wayland_game WORKDIR [ENV=VALUE...]: the game there as the user, on sway's display with
# SDL's video driver GAME_DRIVER (wayland when unset; SDL's own choice when empty); sets GAME_PID.
start_wayland_game() {
    local workdir=$1 driver=${GAME_DRIVER-wayland}
    shift
    give_user "$workdir"
    (cd "$workdir" && user_environment && exec "${WAYLAND_USER[@]}" env -i "${USER_ENV[@]}" \
        ${driver:+SDL_VIDEODRIVER="$driver"} SDL_AUDIODRIVER=dummy "$@" "$GAME") \
        >"$workdir/game.out" 2>&1 &
    GAME_PID=$!
    E2E_PIDS+=("$GAME_PID")
}

# game_node: sway's tree node of the game's window, as JSON; nothing while there is none.
game_node() {
    as_user swaymsg -t get_tree 2>/dev/null |
        jq -c --argjson pid "$GAME_PID" 'first(recurse(.nodes[]?, .floating_nodes[]?) |
            select(.pid == $pid))' 2>/dev/null
}

# node_field [JQ_OPTIONS...] JQ_FILTER: that of the game's node.
node_field() { game_node | jq -r -c "$@"; }

# surface PICTURE: "x y width height" of the game's picture on the output, in the output's logical
# pixels, where PICTURE (a PPM in the output's pixels, holding the one white pixel of make_data's
# stage) shows in the window's content area. sway centres a surface smaller than the tile it gives
# a window; SDL 2.32 takes the tile's size for the surface, and the game draws in its top left
# corner. (The tree's geometry of the window keeps the size it was first shown at.) Fails, with a
# line on stderr, where the content area does not show the white pixel.
surface() {
    local scale content cx cy cw ch pw ph rx ry sx sy
    scale=$(as_user swaymsg -t get_outputs | jq -r '.[0].scale | floor')  # whole scales only
    content=$(node_field '.rect.x + .window_rect.x, .rect.y + .window_rect.y, .window_rect.width,
        .window_rect.height' | paste -sd ' ')
    read -r cx cy cw ch <<<"$content"
    wayland_shot "$E2E_DIR/content.ppm" "$cx" "$cy" "$cw" "$ch"
    read -r _ _ rx ry <<<"$("$PICTOOL" box "$1" ffffff)"
    read -r _ _ sx sy <<<"$("$PICTOOL" box "$E2E_DIR/content.ppm" ffffff)"
    if [[ -z $rx || -z $sx || $rx == none || $sx == none ]]; then
        echo "the picture's white pixel is not in the window's content area at ${cw}x$ch+$cx+$cy" >&2
        return 1
    fi
    read -r pw ph <<<"$(pamfile -size "$1")"
    echo "$((cx + (sx - rx) / scale)) $((cy + (sy - ry) / scale)) $((pw / scale)) $((ph / scale))"
}

# wait_for_node JQ_CONDITION TIMEOUT_MS: waits for the game's node to meet it.
wait_for_node() { WAIT_STEP=0.05 wait_until "$2" node_is "$1"; }

node_is() { [[ "$(game_node | jq -r "$1" 2>/dev/null)" == true ]]; }

# run_wayland_until_play: the game on the stage of make_data, until its window's
# title says play has begun; sets GAME_WORKDIR and CON_ID. The first key a new window gets is
# lost, so a harmless one goes first.
run_wayland_until_play() {
    GAME_WORKDIR=$(make_data)
    start_wayland_game "$GAME_WORKDIR"
    wait_for_node '.name | endswith("Dot Move)")' 20000 ||
        e2e_fail "no window in play: $(node_field .name) $(cat "$GAME_WORKDIR/game.out")"
    # shellcheck disable=SC2034  # read by the tests
    CON_ID=$(node_field .id)
    type_keys -k Shift_L
}

# wayland_shot FILE X Y WIDTH HEIGHT: that part of the output, in logical pixels, as a PPM for
# pictool, with every pixel the output has there (twice as many each way at scale 2).
wayland_shot() {
    if ! as_user grim -t ppm -g "$2,$3 ${4}x$5" - >"$1" 2>"$E2E_DIR/grim.log" || [[ ! -s $1 ]]; then
        e2e_fail "no screenshot of ${4}x$5+$2+$3: $(cat "$E2E_DIR/grim.log")"
    fi
}

# output_shot FILE X Y WIDTH HEIGHT: that part of the output in its own pixels, at any scale.
output_shot() {
    if ! as_user grim -t ppm - >"$E2E_DIR/whole.ppm" 2>"$E2E_DIR/grim.log" ||
        ! pamcut -left "$2" -top "$3" -width "$4" -height "$5" "$E2E_DIR/whole.ppm" >"$1"; then
        e2e_fail "no screenshot of ${4}x$5+$2+$3 in the output's pixels: $(cat "$E2E_DIR/grim.log")"
    fi
}

# wayland_settled_shot and wayland_shows: settled_shot and shows (lib_desktop.sh) on the output.
wayland_settled_shot() { SCREEN_SHOT=wayland_shot settled_shot "$@"; }
wayland_shows() { SCREEN_SHOT=wayland_shot shows "$@"; }

# type_keys WTYPE_ARGUMENTS...: one wtype call. Each call brings a keyboard of its own: SDL 2.32
# can crash on a key that follows a new keyboard's arrival at once (a bare SDL program does too),
# so the call waits before its first key; the game may miss that first key, so a harmless one
# goes first. The keys a call holds are let go when it ends, so a held key is pressed, waited on
# and released in the one call (-P KEY -s MS -p KEY).
type_keys() { as_user wtype -s 300 -k Shift_L "$@" || e2e_fail "wtype $*"; }

F12_SHOTS=0  # the screenshots F12 has written into the test's home, one a press
F12_LABEL=""  # the last press's

# f12_picture FILE LABEL: F12 writes one new PNG into the pictures folder of the test's home; FILE
# is it as a PPM.
f12_picture() {
    one_screenshot_each
    type_keys -k F12
    wait_for_screenshot "$HOME/Pictures" "$F12_SHOTS" "$2"
    F12_SHOTS=$((F12_SHOTS + 1)) F12_LABEL=$2
    one_screenshot_each
    pngtopnm "$SCREENSHOT" >"$1" 2>/dev/null || e2e_fail "$2: $(basename "$SCREENSHOT") is no PNG"
    [[ "$(pamfile -size "$1")" == "640 490" ]] ||
        e2e_fail "$2: $(basename "$SCREENSHOT") is not 640 x 490: $(pamfile "$1")"
}

# one_screenshot_each: no press of F12 has written a second screenshot up to now. One would come
# any time after its first, so each press is checked again at the next and at the test's end.
one_screenshot_each() {
    local shots
    shots=$(screenshots_in "$HOME/Pictures")
    ((shots == F12_SHOTS)) || e2e_fail "$F12_LABEL: F12 wrote $((shots - F12_SHOTS + 1)) screenshots"
}
