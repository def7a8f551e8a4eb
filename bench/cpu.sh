#!/usr/bin/env bash
# CPU use of the game during play at dotMove 1 with the tune, beside the least a frame can cost on
# the same libraries (minimal_frame), both run side by side on one X server over the same seconds.
# Each thread's user + system time over wall time, grouped as the game thread, the window thread,
# the audio thread (the tune's synthesis) and the others; then thread count, resident memory, and
# the ratio of the whole processes. The X server's own work is not counted. Everything runs on the
# cores in CPU_CORES (default 0,1: a CI machine's two), with SDL's dummy audio output unless
# SDL_AUDIODRIVER names another: it pulls the synthesised tune at the real rate, sound card or not.
# The bundled setup.txt leaves the speed to the measurement, which picks 1 on any machine that
# renders 115 frames within 2 s; another speed is reported and fails the run. WINDOW_FACTOR=2
# (or 3) plays with the window enlarged that many times, as a player's kept choice does, on a
# screen large enough for it, beside the minimal program enlarging its frame as many times;
# WINDOW_FACTOR=fullscreen plays fullscreen on a 1920 x 1080 screen under openbox, the minimal
# program at 2, with the scaling SCALING names (sharp, the default, or whole).
#
#   bench/cpu.sh <vantorbel binary> <source dir> <binary dir> [seconds]
set -uo pipefail
source "$(dirname "$0")/../tests/e2e/lib.sh"
source "$(dirname "$0")/../tests/e2e/lib_desktop.sh"
source "$(dirname "$0")/lib_cpu.sh"
seconds=${4:-30}
e2e_init "$1" "$2" "$3"
minimal="$BINARY_DIR/bench/minimal_frame"
[[ -x "$minimal" ]] || e2e_fail "no minimal_frame at $minimal (build with the benchmarks)"
taskset -cp "${CPU_CORES:-0,1}" $$ >/dev/null || e2e_fail "cannot pin to cores ${CPU_CORES:-0,1}"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
factor=${WINDOW_FACTOR:-1}
mkdir -p "$XDG_CONFIG_HOME/vantorbel"
case $factor in
    1) start_xvfb ;;
    2 | 3)
        start_xvfb_screens -screen 0 "$((1280 * factor))x$((720 * factor))x24"  # 2560x1440 at 2
        printf 'window-factor = %d\n' "$factor" >"$XDG_CONFIG_HOME/vantorbel/display.conf"
        ;;
    fullscreen)
        # The game fills a 1920 x 1080 screen, enlarged twice, as a window manager makes it
        # (openbox); the minimal program's window is enlarged twice too, the nearest it has.
        start_xvfb_screens -screen 0 1920x1080x24
        start_wm
        printf 'fullscreen = yes\nscaling = %s\n' "${SCALING:-sharp}" >"$XDG_CONFIG_HOME/vantorbel/display.conf"
        ;;
    *) e2e_fail "WINDOW_FACTOR is 1, 2, 3 or fullscreen, not $factor" ;;
esac
minimalFactor=$([[ $factor == fullscreen ]] && echo 2 || echo "$factor")

spy="$E2E_DIR/captions.txt"
start_caption_spy "$spy"
workdir=$(make_workdir)
"$minimal" "$SOURCE_DIR/data/sound/shooting.mid" "$minimalFactor" >"$E2E_DIR/minimal.out" 2>&1 &
minimal_pid=$!
E2E_PIDS+=("$minimal_pid")
start_game "$workdir"
line=$(wait_for_line "$spy" 'Vantorbel1 \([0-9]+Dot Move\)' 120000) || e2e_fail "no play caption"
[[ "$line" == *"(1Dot Move)" ]] || e2e_fail "the measurement chose another speed: ${line#* }"
sleep 2  # past the start of play and of the tune
measure_side_by_side "$seconds"
kill -TERM "$minimal_pid"
send_close "${line%% *}"
wait_exit "$GAME_PID" 2000 || e2e_fail "the game did not end after the close"
grep -q "tune does not play" "$E2E_DIR/minimal.out" && e2e_fail "$(cat "$E2E_DIR/minimal.out")"

cpu_report "$([[ $factor == fullscreen ]] && echo "fullscreen, ${SCALING:-sharp}" || echo "window factor $factor")" "$wall" "$game_threads" "$minimal_threads" "$game_rss" \
    "$minimal_rss" "$game_before" "$game_after" "$minimal_before" "$minimal_after"
