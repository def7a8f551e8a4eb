#!/usr/bin/env bash
# Start-up time to the first play frame, measured from outside: from the start of the process to
# the moment its window shows the play caption. Cold runs start without sprite masks on disk (the
# game generates and writes them), warm runs with the masks the cold run before wrote. Both include
# the speed measurement that the bundled setup.txt asks for. Then the same for the `vantorbel`
# command of a `cmake --install` into a scratch prefix: a first start, in a home of its own without
# a working folder, and a later one in that home.
#
#   bench/startup.sh <vantorbel binary> <source dir> <binary dir> [runs per kind]
set -uo pipefail
source "$(dirname "$0")/../tests/e2e/lib.sh"
runs=${4:-5}
e2e_init "$1" "$2" "$3"
start_xvfb

# Milliseconds from the start of COMMAND... to the game's play caption; the game is closed after.
time_to_play() {
    local spy
    spy=$(mktemp "$E2E_DIR/spy.XXXX")
    start_caption_spy "$spy"
    "$@" >"$E2E_DIR/game.out" 2>&1 &
    GAME_PID=$!
    GAME_START_MS=$(e2e_now_ms)
    E2E_PIDS+=("$GAME_PID")
    local line
    line=$(wait_for_line "$spy" 'Vantorbel1 \([0-9]+Dot Move\)' 120000) ||
        e2e_fail "no play caption: $(cat "$spy")"
    echo $(($(e2e_now_ms) - GAME_START_MS))
    send_close "${line%% *}"
    wait_exit "$GAME_PID" 2000 >/dev/null || e2e_fail "the game did not end after the close"
}

# min, median and max of the arguments
summary() {
    local sorted
    mapfile -t sorted < <(printf '%s\n' "$@" | sort -n)
    echo "min ${sorted[0]} ms, median ${sorted[$((${#sorted[@]} / 2))]} ms, max ${sorted[-1]} ms"
}

workdir=$(make_workdir)
cold=() warm=()
for ((i = 0; i < runs; i++)); do
    rm -f "$workdir"/bmp/msk/*.bmp
    cold+=("$(time_to_play env -C "$workdir" "$GAME")")
    warm+=("$(time_to_play env -C "$workdir" "$GAME")")
done
echo "start-up to play, cold (masks generated), $runs runs: $(summary "${cold[@]}")"
echo "start-up to play, warm (masks cached), $runs runs: $(summary "${warm[@]}")"

prefix=$E2E_DIR/prefix
cmake --install "$BINARY_DIR" --prefix "$prefix" >/dev/null || e2e_fail "cmake --install failed"
first=() later=()
for ((i = 0; i < runs; i++)); do
    home=$(mktemp -d "$E2E_DIR/home.XXXX")
    first+=("$(time_to_play env HOME="$home" XDG_DATA_HOME= XDG_CACHE_HOME= "$prefix/games/vantorbel")")
    later+=("$(time_to_play env HOME="$home" XDG_DATA_HOME= XDG_CACHE_HOME= "$prefix/games/vantorbel")")
done
echo "vantorbel command to play, first start, $runs runs: $(summary "${first[@]}")"
echo "vantorbel command to play, later start, $runs runs: $(summary "${later[@]}")"
