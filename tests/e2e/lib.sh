#!/usr/bin/env bash
# Shared pieces of the end-to-end tests: a private Xvfb, the game in a scratch working directory,
# its window, user-like close and key presses, bounded waits. Source it, then call e2e_init.
# Every wait here is bounded, and e2e_init arranges that Xvfb, the game and helpers are ended and
# the scratch directory removed however the test ends.

E2E_PIDS=()
E2E_DIR=""
XVFB_PID=""
E2E_SHELL=""  # the test's own shell, the one that cleans up

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# e2e_skip REASON: ends the test as skipped, for what this machine cannot do.
e2e_skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# A subshell can run the test's traps: one that a signal reaches before it has set its own runs
# the test's TERM trap and then this, its EXIT trap. Only the test's own shell cleans up.
e2e_cleanup() {
    [[ $BASHPID == "$E2E_SHELL" ]] || return 0
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    [[ -n "$XVFB_PID" ]] && kill -TERM "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    # A test may leave folders it made read-only, which stop a removal by anyone but root.
    [[ -n "$E2E_DIR" ]] && chmod -R u+rwX "$E2E_DIR" 2>/dev/null
    [[ -n "$E2E_DIR" ]] && rm -rf "$E2E_DIR"
}

# e2e_init GAME SOURCE_DIR BINARY_DIR: sets GAME, SOURCE_DIR, BINARY_DIR, X11TOOL, PICTOOL and
# E2E_DIR.
e2e_init() {
    GAME=$(realpath "$1")
    SOURCE_DIR=$(realpath "$2")
    BINARY_DIR=$(realpath "$3")
    X11TOOL="$BINARY_DIR/tests/e2e/x11tool"
    [[ -x "$GAME" ]] || e2e_fail "no game binary at $GAME"
    PICTOOL="$BINARY_DIR/tests/e2e/pictool"
    [[ -x "$X11TOOL" ]] || e2e_fail "no x11tool at $X11TOOL (build the x11tool target)"
    [[ -x "$PICTOOL" ]] || e2e_fail "no pictool at $PICTOOL (build the pictool target)"
    E2E_DIR=$(mktemp -d)
    E2E_SHELL=$BASHPID
    # A home of the test's own: no player's settings reach the game, and its files stay here.
    export HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config"
    mkdir -p "$HOME"
    # Nor the desktop's daemons that the game's libraries would start for it, which outlive it and
    # write into the home: a session bus by D-Bus's autolaunch (dbus-x11) wherever none is named,
    # and a sound server by a PulseAudio client's autospawn.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_DIR/no-session-bus"
    export PULSE_CLIENTCONFIG="$E2E_DIR/pulse-client.conf"
    echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
}

# need_strace: strace, able to trace. qemu-user emulates no ptrace, so a test that traces skips
# there; any other failure to trace fails the test.
need_strace() {
    command -v strace >/dev/null || e2e_fail "strace is not installed"
    local out
    out=$(LC_ALL=C strace -o /dev/null true 2>&1) && return 0
    [[ $out == *"PTRACE_TRACEME"*"Function not implemented"* ]] &&
        e2e_skip "ptrace does not exist here (as under qemu-user): strace cannot trace"
    e2e_fail "strace cannot trace: $out"
}

# thread_states PID: each of its threads' name, state and what it waits for in the kernel, for the
# message of a test that finds the game stuck.
thread_states() {
    local task
    for task in /proc/"$1"/task/*; do
        printf '%s %s %s; ' "$(cat "$task/comm" 2>/dev/null)" \
            "$(awk '{ print $3 }' "$task/stat" 2>/dev/null)" "$(cat "$task/wchan" 2>/dev/null)"
    done
}

e2e_now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

# wait_until TIMEOUT_MS COMMAND...: runs the command until it succeeds, WAIT_STEP seconds apart
# (0.02 unless set); false once the timeout has passed. Every wait of the tests is one of these.
wait_until() {
    local deadline=$(( $(e2e_now_ms) + $1 ))
    shift
    until "$@"; do
        (( $(e2e_now_ms) < deadline )) || return 1
        sleep "${WAIT_STEP:-0.02}"
    done
}

# quietly COMMAND...: whether it succeeds, with nothing it prints.
quietly() { "$@" >/dev/null 2>&1; }

# pictures_mapped PID: the game's picture memory (its back buffer's) the process maps, "inode
# bytes" each: the game's own, or a display server's that reads frames from it.
pictures_mapped() {
    local range inode path
    while read -r range _ _ _ inode path; do
        if [[ $path == /memfd:vantorbel-picture* ]]; then
            echo "$inode $(( 0x${range#*-} - 0x${range%-*} ))"
        fi
    done <"/proc/$1/maps"
}
# last_buffer: "WIDTHxHEIGHT" of the buffer the game last attached to its window's own surface (not
# to a frame's, which libdecor draws on surfaces of their own), as libwayland's log in
# $GAME_WORKDIR/game.out tells (WAYLAND_DEBUG=client; an object is wl_buffer@5 up to 1.22,
# wl_buffer#5 from 1.23 on).
last_buffer() {
    awk '/ -> xdg_wm_base[@#][0-9]+\.get_xdg_surface\(/ { s = $NF; sub(/\)$/, "", s); own = s }
        / -> wl_shm_pool[@#][0-9]+\.create_buffer\(/ {
            split(substr($0, index($0, "(") + 1), a, ", "); sub(/^new id /, "", a[1])
            size[a[1]] = a[3] "x" a[4]
        }
        / -> wl_surface[@#][0-9]+\.attach\(wl_buffer[@#]/ {
            # by name, not field: the timestamp before it is padded to a width, so a blank may split it
            match($0, /wl_surface[@#][0-9]+\.attach/); surface = substr($0, RSTART, RLENGTH - 7)
            buffer = substr($0, index($0, "(") + 1); sub(/,.*/, "", buffer)
            if (surface == own) shown = size[buffer]
        }
        END { print shown }' "$GAME_WORKDIR/game.out"
}

# Starts Xvfb on a display it picks itself (no clash with parallel tests) and exports DISPLAY.
start_xvfb() { start_xvfb_screens -screen 0 1024x768x24; }

# start_xvfb_screens SCREEN OPTIONS: the same with the screens given, as Xvfb takes them.
start_xvfb_screens() {
    local displayFile="$E2E_DIR/display"
    rm -f "$displayFile"  # a server started before left its number there
    Xvfb -displayfd 3 "$@" -noreset -nolisten tcp 3>"$displayFile" \
        >"$E2E_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_until 5000 test -s "$displayFile" || e2e_fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
    DISPLAY=":$(head -n1 "$displayFile")"
    export DISPLAY
    wait_until 5000 quietly xdpyinfo || e2e_fail "display $DISPLAY does not answer"
}

# make_workdir [SETUP]: a working directory for one run of the game with the bundled data, when
# there is any, and setup.txt SETUP where given.
# shellcheck disable=SC2120  # SETUP is for some of the callers
make_workdir() {
    local dir
    dir=$(mktemp -d "$E2E_DIR/run.XXXX")
    [[ -d "$SOURCE_DIR/data" ]] && cp -r "$SOURCE_DIR/data/." "$dir/"
    [[ -z ${1-} ]] || printf '%s' "$1" >"$dir/setup.txt"
    echo "$dir"
}

# make_stage [SETUP]: a working directory with a stage of 60 rows of tile 00 and no pictures yet,
# for the test to draw its own (black is transparent); setup.txt SETUP where given, the speed
# measured without.
make_stage() {
    local dir row
    dir=$(mktemp -d "$E2E_DIR/run.XXXX")
    mkdir -p "$dir/bmp/msk" "$dir/bm2" "$dir/sound"
    row=$(printf '0,%.0s' {1..32})0
    for _ in {1..60}; do printf '%s\r\n' "$row"; done >"$dir/AREA1.csv"
    [[ -z ${1-} ]] || printf '%s' "$1" >"$dir/setup.txt"
    echo "$dir"
}

# start_game WORKDIR: starts the game there; sets GAME_PID and GAME_START_MS.
start_game() {
    (cd "$1" && exec "$GAME") >"$1/game.out" 2>&1 &
    GAME_PID=$!
    # shellcheck disable=SC2034  # read by the tests
    GAME_START_MS=$(e2e_now_ms)
    E2E_PIDS+=("$GAME_PID")
}

# run_until_play WORKDIR [TIMEOUT_MS]: starts the game there (GAME_WORKDIR); sets WINDOW once
# play has begun. Fails when the window or then play has not come within the timeout (20 s unless
# given).
run_until_play() {
    GAME_WORKDIR=$1
    local timeout=${2:-20000}
    start_game "$GAME_WORKDIR"
    WINDOW=$(find_window "$GAME_PID" "$timeout") || e2e_fail "no window: $(cat "$GAME_WORKDIR/game.out")"
    wait_until "$timeout" in_play ||
        e2e_fail "no play caption; last: $(caption); windows: $(windows_of "$GAME_PID")" \
            "threads: $(thread_states "$GAME_PID"); window manager: $(wm_state);" \
            "game: $(cat "$GAME_WORKDIR/game.out")"
}

# in_play: the game's window has the play caption; sets WINDOW to it, found anew: where SDL makes
# no window surface, its renderer may replace the X window it first made.
in_play() {
    WINDOW=$(find_window "$GAME_PID" 1000) || e2e_fail "the window is gone"
    [[ "$(caption)" == *"Dot Move)" ]]
}

caption() { xdotool getwindowname "$WINDOW" 2>/dev/null; }

# windows_of PID: each of its windows' id, name and map state, for the message of a stuck test.
windows_of() {
    local window
    for window in $(xdotool search --pid "$1" 2>/dev/null); do
        printf '%s "%s" %s; ' "$window" "$(xdotool getwindowname "$window" 2>/dev/null)" \
            "$(xwininfo -id "$window" 2>/dev/null | awk '/Map State:/ { print $NF }')"
    done
}

# wm_state: whether the window manager (openbox) still runs, its threads, and what it printed.
wm_state() {
    if [[ -z "${WM_PID:-}" ]]; then
        echo "none started"
    elif kill -0 "$WM_PID" 2>/dev/null; then
        echo "running: $(thread_states "$WM_PID") log: $(cat "$E2E_DIR/openbox.log")"
    else
        echo "ended; log: $(cat "$E2E_DIR/openbox.log")"
    fi
}

# close_and_check LABEL: the game's window closed now, as by a user; the game ends with exit code
# 0 within 200 ms.
close_and_check() {
    local window during
    window=$(find_window "$GAME_PID" 5000) || e2e_fail "$1: no window"
    during=$(xdotool getwindowname "$window" 2>/dev/null)
    send_close "$window"
    wait_exit "$GAME_PID" 2000 || e2e_fail "$1: still running 2 s after the close (during \"$during\")"
    ((EXIT_CODE == 0)) || e2e_fail "$1: exit code $EXIT_CODE after the close (during \"$during\")"
    ((EXIT_MS <= 200)) || e2e_fail "$1: the close took $EXIT_MS ms (during \"$during\")"
    echo "$1: closed during \"$during\", exit code 0 after $EXIT_MS ms"
}

# start_caption_spy FILE: records "<window> <caption>" lines of every new top-level window.
start_caption_spy() {
    "$X11TOOL" spy >"$1" 2>&1 &
    E2E_PIDS+=("$!")
    wait_for_line "$1" '^ready$' 5000 >/dev/null || e2e_fail "caption spy did not start"
}

# wait_for_line FILE REGEX TIMEOUT_MS: prints the first matching line; fails after the timeout.
wait_for_line() { WAIT_STEP=0.005 wait_until "$3" grep -m1 -s -E -- "$2" "$1"; }

# find_window PID [TIMEOUT_MS]: prints the id of the process's window.
find_window() { wait_until "${2:-10000}" window_of "$1"; }

# window_of PID: prints the id of the process's window, where it has one.
window_of() {
    local window
    window=$(xdotool search --pid "$1" 2>/dev/null | head -n1)
    [[ -n "$window" ]] && echo "$window"
}

# shot FILE X Y WIDTH HEIGHT: that part of the screen, as a PPM for pictool.
shot() { "$X11TOOL" shot "$2" "$3" "$4" "$5" "$1" || e2e_fail "no screenshot of $4x$5+$2+$3"; }

# bmp FILE WIDTH HEIGHT RED GREEN BLUE: a 24-bit BMP, as the game's data has them, whose channels
# are the arithmetic expressions given (0 to 255) of the pixel's column i and row j from the top.
bmp() {
    local i j
    {
        echo "P3 $2 $3 255"
        for ((j = 0; j < $3; j++)); do
            for ((i = 0; i < $2; i++)); do echo "$(($4)) $(($5)) $(($6))"; done
        done
    } | ppmtobmp -bpp=24 >"$1" 2>/dev/null || e2e_fail "ppmtobmp could not write $1"
}

# screenshots_in FOLDER: how many screenshots the game has written there.
screenshots_in() { find "$1" -name 'vantorbel-*.png' 2>/dev/null | wc -l; }

# png_whole FILE: it ends in a PNG's end chunk, as a PNG written whole does: the game writes its
# screenshot in order, into a file it makes empty.
png_whole() { [[ "$(tail -c 8 "$1" 2>/dev/null | od -An -v -tx1 | tr -d ' \n')" == 49454e44ae426082 ]]; }

# wait_for_screenshot FOLDER BEFORE LABEL: waits up to 3 s for more screenshots there than BEFORE,
# and for the newest to be written whole; sets SCREENSHOT to it and SCREENSHOTS to their number.
# A screenshot that never ends whole is left to the test to find so.
wait_for_screenshot() {
    wait_until 3000 more_screenshots "$1" "$2" || e2e_fail "$3: F12 wrote no screenshot into $1"
    SCREENSHOT=$(find "$1" -name 'vantorbel-*.png' -printf '%T@ %p\n' | sort -n | tail -n1 | cut -d' ' -f2)
    wait_until 3000 png_whole "$SCREENSHOT" || return 0
}

# more_screenshots FOLDER BEFORE: there are more than BEFORE; sets SCREENSHOTS to how many.
more_screenshots() {
    SCREENSHOTS=$(screenshots_in "$1")
    ((SCREENSHOTS > $2))
}

# whole_scaling: the game's next starts enlarge by whole factors alone (scaling = whole in
# display.conf, the game's own edit keeping it), as the pictures the test compares were made.
whole_scaling() {
    local settings=$XDG_CONFIG_HOME/vantorbel/display.conf
    mkdir -p "$XDG_CONFIG_HOME/vantorbel"
    if grep -q '^scaling = ' "$settings" 2>/dev/null; then
        sed -i 's/^scaling = .*/scaling = whole/' "$settings"
        return
    fi
    # On a line of its own, whether the file's last line ends or not.
    [[ -s "$settings" && -n "$(tail -c 1 "$settings")" ]] && echo >>"$settings"
    printf 'scaling = whole\n' >>"$settings"
}

# What a user's close button does: the window is asked to close, not destroyed.
send_close() { "$X11TOOL" close "$1"; }

# wait_exit PID TIMEOUT_MS: waits for the game to end; sets EXIT_CODE and EXIT_MS, the time it
# took from this call. Kills the game and fails after the timeout.
wait_exit() {
    local pid=$1 start watchdog
    start=$(e2e_now_ms)
    # The watchdog's sleep ends with it: a sleep left behind would hold the test's output open.
    (trap 'kill "${sleeper-}" 2>/dev/null; exit 0' TERM
        sleep "$(awk "BEGIN { print $2 / 1000 }")" &
        sleeper=$!
        wait "$sleeper" && kill -KILL "$pid" 2>/dev/null) &
    watchdog=$!
    wait "$pid"
    EXIT_CODE=$?
    # shellcheck disable=SC2034  # read by the tests
    EXIT_MS=$(( $(e2e_now_ms) - start ))
    kill "$watchdog" 2>/dev/null
    wait "$watchdog" 2>/dev/null
    (( EXIT_CODE != 137 ))
}

# key_tap WINDOW KEY: the key held for 0.1 s, as a short press of a player.
key_tap() {
    timeout 2 xdotool windowfocus "$1"
    timeout 2 xdotool keydown "$2"
    sleep 0.1
    timeout 2 xdotool keyup "$2"
}

# key_hold WINDOW KEY SECONDS
key_hold() {
    timeout 2 xdotool windowfocus "$1"
    timeout 2 xdotool keydown "$2"
    sleep "$3"
    timeout 2 xdotool keyup "$2"
}

# The calls that write into the file system, for strace -e trace=, as written_paths reads them.
WRITING_CALLS=open,openat,openat2,creat,truncate,rename,renameat,renameat2,unlink,unlinkat,rmdir
WRITING_CALLS+=,mkdir,mkdirat,link,linkat,symlink,symlinkat,mknod,mknodat

# written_paths TRACE CWD: "<call> <path>" for every call in an strace -f -y log of WRITING_CALLS
# that writes, one line each, relative paths taken from CWD.
written_paths() {
    awk -v cwd="$2" '
        function unquote(s) {
            if (match(s, /^"([^"\\]|\\.)*"/)) s = substr(s, 2, RLENGTH - 2)
            return s
        }
        # A path argument, resolved against the descriptor argument before it, which -y prints
        # as fd<path> or AT_FDCWD<path>.
        function resolve(dir, p) {
            p = unquote(p)
            if (p ~ /^\//) return p
            if (dir == "AT_FDCWD" || dir == "") return cwd "/" p
            sub(/^[^<]*</, "", dir); sub(/>$/, "", dir)
            return dir "/" p
        }
        {
            if (!match($0, /^[0-9]+ +[a-z0-9_]+\(/)) next
            call = $2; sub(/\(.*/, "", call)
            args = substr($0, index($0, "(") + 1)
            n = split(args, a, /, /)
            if (call == "open" || call == "creat" || call == "truncate" || call == "unlink" ||
                call == "rmdir" || call == "mkdir" || call == "mknod") {
                if (call == "open" && a[2] !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND/) next
                print call, resolve("", a[1])
            } else if (call == "openat" || call == "openat2") {
                if (a[3] !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND/) next
                print call, resolve(a[1], a[2])
            } else if (call == "unlinkat" || call == "mkdirat" || call == "mknodat") {
                print call, resolve(a[1], a[2])
            } else if (call == "rename" || call == "link" || call == "symlink") {
                print call, resolve("", a[1]); print call, resolve("", a[2])
            } else if (call ~ /^renameat|^linkat/) {
                print call, resolve(a[1], a[2]); print call, resolve(a[3], a[4])
            } else if (call == "symlinkat") {
                print call, resolve(a[2], a[3])
            }
        }' "$1"
}
