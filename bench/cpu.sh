#!/usr/bin/env bash
# CPU use of the game during play at dotMove 1: user + system time of the whole process (all its
# threads) over wall time, for a fixed stretch of play. The X server's own work is not counted.
# The bundled setup.txt leaves the speed to the measurement, which picks 1 on any machine that
# renders 115 frames within 2 s; another speed is reported and fails the run.
#
#   bench/cpu.sh <vantorbel binary> <source dir> <binary dir> [seconds]
set -uo pipefail
source "$(dirname "$0")/../tests/e2e/lib.sh"
seconds=${4:-30}
e2e_init "$1" "$2" "$3"
start_xvfb

# Clock ticks the process has spent in user and system mode (fields 14 and 15 of its stat line).
cpu_ticks() {
    local stat fields
    stat=$(<"/proc/$GAME_PID/stat")
    read -r -a fields <<<"${stat##*) }"  # the fields after the command name, which may hold spaces
    echo $((fields[11] + fields[12]))
}

spy="$E2E_DIR/captions.txt"
start_caption_spy "$spy"
start_game "$(make_workdir)"
line=$(wait_for_line "$spy" 'Vantorbel1 \([0-9]+Dot Move\)' 120000) || e2e_fail "no play caption"
[[ "$line" == *"(1Dot Move)" ]] || e2e_fail "the measurement chose another speed: ${line#* }"
before=$(cpu_ticks)
begin=$(e2e_now_ms)
sleep "$seconds"
after=$(cpu_ticks)
wall=$(($(e2e_now_ms) - begin))
send_close "${line%% *}"
wait_exit "$GAME_PID" 2000 || e2e_fail "the game did not end after the close"
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v w="$wall" 'BEGIN {
    printf "CPU during %.1f s of play at dotMove 1: %.2f s user+system, %.2f %% of one core\n",
        w / 1000, t / hz, 100 * t / hz / (w / 1000) }'
