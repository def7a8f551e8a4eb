#!/usr/bin/env bash
# CPU use of the game during play on Wayland, natively (SDL_VIDEODRIVER=wayland), under a headless
# sway with Mesa's software GL (llvmpipe). SDL makes no window surface there: the game enlarges its
# frames on the CPU into shared-memory buffers of its own, no frame going through GL. Beside it, on
# a second output of the same sway over the same seconds, the floor of that path: minimal_frame
# --shm copies its playfield once a frame into a shared-memory buffer of its own and damages only
# that. MINIMAL_PATH=renderer puts minimal_frame --renderer there instead, which streams its frame
# into one texture of SDL's renderer, drawn by GL on llvmpipe, and presents it.
# Both windows float at the size they ask for (sway would tile them): WINDOW_FACTOR=1 (the
# default) or 2 plays enlarged that many times, as a player's kept choice does, and
# WINDOW_FACTOR=fullscreen plays fullscreen on the 1920 x 1080 output, the minimal program made
# fullscreen too. The figures are those of bench/cpu.sh, with CPU_CORES and SDL_AUDIODRIVER as
# there; sway's own work is not counted. Root runs it all as the user nobody, as the Wayland test
# does.
#
#   bench/cpu_wayland.sh <vantorbel binary> <source dir> <binary dir> [seconds]
set -uo pipefail
source "$(dirname "$0")/../tests/e2e/lib.sh"
source "$(dirname "$0")/../tests/e2e/lib_desktop.sh"
source "$(dirname "$0")/../tests/e2e/lib_wayland.sh"
source "$(dirname "$0")/lib_cpu.sh"
seconds=${4:-30}
e2e_init "$1" "$2" "$3"
wayland_init
minimal="$BINARY_DIR/bench/minimal_frame"
[[ -x "$minimal" ]] || e2e_fail "no minimal_frame at $minimal (build with the benchmarks)"
taskset -cp "${CPU_CORES:-0,1}" $$ >/dev/null || e2e_fail "cannot pin to cores ${CPU_CORES:-0,1}"
audio=${SDL_AUDIODRIVER:-dummy}
path=${MINIMAL_PATH:-shm}
[[ $path == shm || $path == renderer ]] || e2e_fail "MINIMAL_PATH is shm or renderer, not $path"

mode=${WINDOW_FACTOR:-1}
minimalRule="floating enable"
mkdir -p "$XDG_CONFIG_HOME/vantorbel"
case $mode in
    1) label="window at 1" ;;
    2 | 3)
        label="window factor $mode"
        printf 'window-factor = %d\n' "$mode" >"$XDG_CONFIG_HOME/vantorbel/display.conf"
        ;;
    fullscreen)
        label="fullscreen"
        printf 'fullscreen = yes\n' >"$XDG_CONFIG_HOME/vantorbel/display.conf"
        minimalRule="fullscreen enable"
        ;;
    *) e2e_fail "WINDOW_FACTOR is 1, 2, 3 or fullscreen, not $mode" ;;
esac
give_user "$HOME"
minimalFactor=$([[ $mode == fullscreen ]] && echo 1 || echo "$mode")

start_sway "output HEADLESS-1 mode 1920x1080 position 0 0" \
    "output HEADLESS-2 mode 1920x1080 position 1920 0" \
    "workspace 1 output HEADLESS-1" "workspace 2 output HEADLESS-2" \
    "for_window [app_id=\"org.vantorbel.Vantorbel\"] floating enable" \
    "for_window [app_id=\"minimal_frame\"] move container to workspace 2, $minimalRule"

(user_environment && exec "${WAYLAND_USER[@]}" env -i "${USER_ENV[@]}" SDL_VIDEODRIVER=wayland \
    SDL_AUDIODRIVER="$audio" "$minimal" "--$path" "$SOURCE_DIR/data/sound/shooting.mid" \
    "$minimalFactor") >"$E2E_DIR/minimal.out" 2>&1 &
minimal_pid=$!
E2E_PIDS+=("$minimal_pid")
workdir=$(make_workdir)
start_wayland_game "$workdir" SDL_AUDIODRIVER="$audio"
wait_for_node '.name | endswith("Dot Move)")' 120000 ||
    e2e_fail "no play caption: $(node_field .name) $(cat "$workdir/game.out")"
[[ "$(node_field .name)" == *"(1Dot Move)" ]] || e2e_fail "the measurement chose another speed: $(node_field .name)"
sleep 2  # past the start of play and of the tune, and the window's last change of size

# "width x height" of a process's window as sway shows it, and whether it is fullscreen.
shown() {
    as_user swaymsg -t get_tree | jq -r --argjson pid "$1" 'first(recurse(.nodes[]?,
        .floating_nodes[]?) | select(.pid == $pid)) | "\(.window_rect.width) x \(.window_rect.height)" +
        (if .fullscreen_mode == 1 then " fullscreen" else "" end)'
}
gameShown=$(shown "$GAME_PID") minimalShown=$(shown "$minimal_pid")
[[ -n $minimalShown ]] || e2e_fail "minimal_frame shows no window: $(cat "$E2E_DIR/minimal.out")"

measure_side_by_side "$seconds"
kill -TERM "$minimal_pid"
as_user swaymsg "[pid=$GAME_PID] kill" >/dev/null
wait_exit "$GAME_PID" 2000 || e2e_fail "the game did not end after the close"
grep -q "tune does not play" "$E2E_DIR/minimal.out" && e2e_fail "$(cat "$E2E_DIR/minimal.out")"

cpu_report "on Wayland (sway, llvmpipe), $label, minimal --$path" "$wall" "$game_threads" \
    "$minimal_threads" "$game_rss" "$minimal_rss" "$game_before" "$game_after" "$minimal_before" \
    "$minimal_after"
echo "  windows as sway shows them: game $gameShown, minimal $minimalShown"
