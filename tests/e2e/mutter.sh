#!/usr/bin/env bash
# The game on GNOME's compositor: a headless mutter of the test's own (its own D-Bus session,
# runtime folder and home) with one 1920 x 1080 monitor, through its XWayland and natively
# (SDL_VIDEODRIVER=wayland). Keys come as a player's, through mutter's remote desktop. Through
# XWayland mutter's frame is 37 pixels tall: the client area holds the whole playfield, 640 x 460
# at 1 (F12 writes a PNG of that size), 1280 x 920 after Ctrl+Plus, and fullscreen after F11 takes
# the monitor with F12's PNG unchanged. Natively the window's buffers are 640 x 490, 1280 x 980
# and 1920 x 1080. The window's X class and app_id are the desktop entry's (a player's own
# SDL_VIDEO_WAYLAND_WMCLASS winning), and mutter's close (Alt+F4) ends the game with status 0.
set -uo pipefail
# A session bus of the test's own, which ends with it.
if [[ -z ${VANTORBEL_TEST_BUS-} ]]; then
    command -v dbus-run-session >/dev/null ||
        { echo "FAIL: dbus-run-session is not installed (scripts/install-deps --with-tests)" >&2; exit 1; }
    VANTORBEL_TEST_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
ownBus=$DBUS_SESSION_BUS_ADDRESS
e2e_init "$@"
export DBUS_SESSION_BUS_ADDRESS=$ownBus  # e2e_init names none: mutter and its keys need this one
for tool in mutter Xwayland xwininfo xprop pngtopnm pamfile; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps --with-tests)"
done
/usr/bin/python3 -c 'import dbus' 2>/dev/null || e2e_fail "python3-dbus is not installed"

pictures=$HOME/Pictures
entryId=$(sed -n 's/^StartupWMClass=//p' "$SOURCE_DIR/packaging/org.vantorbel.Vantorbel.desktop")
export XDG_RUNTIME_DIR=$E2E_DIR/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY

# --- mutter, and keys through its remote desktop -------------------------------------------------
# mutter's XWayland takes the X sockets' folder only as a system makes it (sticky, for everyone),
# where no X server before it has made one.
[[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix
mutter --headless --wayland --virtual-monitor 1920x1080 >"$E2E_DIR/mutter.log" 2>&1 </dev/null &
E2E_PIDS+=("$!")
mutter_up() { grep -q "Using public X11 display" "$E2E_DIR/mutter.log" && [[ -S $XDG_RUNTIME_DIR/wayland-0 ]]; }
WAIT_STEP=0.05 wait_until 10000 mutter_up || e2e_fail "mutter does not start: $(cat "$E2E_DIR/mutter.log")"
mutterDisplay=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$E2E_DIR/mutter.log")
mutterAuthority=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' -print -quit)
echo "$(grep -o 'using mutter [0-9.]*' "$E2E_DIR/mutter.log"), XWayland on $mutterDisplay"

# keys KEYS...: each a press of keysyms (hexadecimal, joined by +) held together, as mutter's
# remote desktop gives them to the focused window. A window may miss the first key of a new
# session's keyboard, so a harmless Shift goes first.
keys() {
    PATH=/usr/bin:/bin python3 - "$@" <<'EOF' || e2e_fail "mutter's remote desktop refused the keys $*"
import sys, time, dbus
bus = dbus.SessionBus()
name = "org.gnome.Mutter.RemoteDesktop"
path = bus.get_object(name, "/org/gnome/Mutter/RemoteDesktop").CreateSession(dbus_interface=name)
session = dbus.Interface(bus.get_object(name, path), name + ".Session")
session.Start()
for press in ["ffe1"] + sys.argv[1:]:
    syms = [dbus.UInt32(int(sym, 16)) for sym in press.split("+")]
    for sym in syms:
        session.NotifyKeyboardKeysym(sym, True)
    time.sleep(0.05)
    for sym in reversed(syms):
        session.NotifyKeyboardKeysym(sym, False)
    time.sleep(0.1)
session.Stop()
EOF
}
altF4=ffe9+ffc1 ctrlPlus=ffe3+ffab f11=ffc8 f12=ffc9

# start_on_mutter ENV=VALUE...: the game in play on mutter with that environment; sets GAME_PID
# and GAME_WORKDIR.
start_on_mutter() {
    GAME_WORKDIR=$(make_workdir 0,4,0)
    rm -rf "$XDG_CONFIG_HOME/vantorbel"  # every run at 1, in a window
    (cd "$GAME_WORKDIR" && exec env SDL_AUDIODRIVER=dummy "$@" "$GAME") >"$GAME_WORKDIR/game.out" 2>&1 &
    GAME_PID=$!
    E2E_PIDS+=("$GAME_PID")
}

# f12_size LABEL: F12 writes one new PNG; prints its width and height.
f12_size() {
    local before
    before=$(screenshots_in "$pictures")
    keys "$f12"
    wait_for_screenshot "$pictures" "$before" "$1"
    pngtopnm "$SCREENSHOT" | pamfile -size
}

# closed_by_mutter LABEL: Alt+F4 ends the game with status 0.
closed_by_mutter() {
    keys "$altF4"
    wait_exit "$GAME_PID" 2000 || e2e_fail "$1: the game did not end after mutter's close"
    ((EXIT_CODE == 0)) || e2e_fail "$1: exit code $EXIT_CODE after mutter's close: $(tail -n3 "$GAME_WORKDIR/game.out")"
    echo "$1: mutter's close, exit code 0 after $EXIT_MS ms"
}

# --- Through XWayland ----------------------------------------------------------------------------
xclient() { xwininfo -display "$mutterDisplay" -id "$WINDOW" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w "x" h }'; }
xclient_is() { [[ "$(xclient)" == "$1" ]]; }
wait_for_xclient() { wait_until 3000 xclient_is "$1" || e2e_fail "$2: the client area is $(xclient), not $1"; }

start_on_mutter DISPLAY="$mutterDisplay" XAUTHORITY="$mutterAuthority"
export DISPLAY=$mutterDisplay XAUTHORITY=$mutterAuthority  # for xdotool and xprop
WINDOW=$(find_window "$GAME_PID" 20000) || e2e_fail "no X window: $(cat "$GAME_WORKDIR/game.out")"
WAIT_STEP=0.05 wait_until 20000 in_play || e2e_fail "XWayland: no play caption: $(cat "$GAME_WORKDIR/game.out")"
frame=$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed 's/.*= //')
wait_for_xclient 640x460 "XWayland at 1 under a frame of $frame"
[[ "$(f12_size "XWayland at 1")" == "640 460" ]] || e2e_fail "XWayland at 1: F12's PNG is not 640 x 460"
[[ "$(xprop -id "$WINDOW" WM_CLASS)" == "WM_CLASS(STRING) = \"$entryId\", \"$entryId\"" ]] ||
    e2e_fail "XWayland: the window's class is $(xprop -id "$WINDOW" WM_CLASS), not $entryId"
echo "XWayland at 1: a frame of $frame, the client area 640x460, F12 a PNG of 640 x 460, class $entryId"
keys "$ctrlPlus"
wait_for_xclient 1280x920 "XWayland after Ctrl+Plus"
echo "XWayland after Ctrl+Plus: the client area 1280x920"
keys "$f11"
wait_for_xclient 1920x1080 "XWayland after F11"
[[ "$(f12_size "XWayland in fullscreen")" == "640 460" ]] || e2e_fail "XWayland in fullscreen: F12's PNG is not 640 x 460"
echo "XWayland after F11: the client area 1920x1080, F12 a PNG of 640 x 460"
closed_by_mutter "XWayland in fullscreen"
unset DISPLAY XAUTHORITY

# --- Natively -------------------------------------------------------------------------------------
# The game's side of the protocol, as libwayland prints it: the app_id, the title, and (last_buffer)
# the size of the buffer last attached.
protocol() { grep -o -E "$1" "$GAME_WORKDIR/game.out"; }
buffer_is() { [[ "$(last_buffer)" == "$1" ]]; }
wait_for_buffer() {
    WAIT_STEP=0.05 wait_until 3000 buffer_is "$1" || e2e_fail "$2: the last buffer is $(last_buffer), not $1"
}
app_id() { protocol 'set_app_id\("[^"]*"\)' | tail -n1 | sed 's/.*("\(.*\)")/\1/'; }

start_on_mutter SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=client
WAIT_STEP=0.05 wait_until 20000 quietly protocol 'set_title\("Vantorbel1 \([0-9]+Dot Move\)"\)' ||
    e2e_fail "Wayland: no play caption: $(grep -v '^\[' "$GAME_WORKDIR/game.out")"
wait_for_buffer 640x490 "Wayland at 1"
[[ "$(app_id)" == "$entryId" ]] || e2e_fail "Wayland: the window's app_id is $(app_id), not $entryId"
[[ "$(f12_size "Wayland at 1")" == "640 490" ]] || e2e_fail "Wayland at 1: F12's PNG is not 640 x 490"
echo "Wayland at 1: buffers of 640x490, F12 a PNG of 640 x 490, app_id $entryId"
keys "$ctrlPlus"
wait_for_buffer 1280x980 "Wayland after Ctrl+Plus"
keys "$f11"
wait_for_buffer 1920x1080 "Wayland after F11"
echo "Wayland: buffers of 1280x980 after Ctrl+Plus, 1920x1080 after F11"
closed_by_mutter "Wayland in fullscreen"

start_on_mutter SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=client SDL_VIDEO_WAYLAND_WMCLASS=players.own
has_app_id() { [[ -n "$(app_id)" ]]; }
WAIT_STEP=0.05 wait_until 20000 has_app_id || e2e_fail "Wayland: no app_id set: $(grep -v '^\[' "$GAME_WORKDIR/game.out")"
[[ "$(app_id)" == players.own ]] || e2e_fail "SDL_VIDEO_WAYLAND_WMCLASS=players.own gave the app_id $(app_id)"
echo "Wayland: SDL_VIDEO_WAYLAND_WMCLASS of the player's, the app_id"
wait_for_buffer 640x490 "Wayland with the player's app_id"
closed_by_mutter "Wayland at 1"

echo "PASS"
