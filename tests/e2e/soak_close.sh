#!/usr/bin/env bash
# Closing the window like a user at random moments of the game's life: while it loads, while it
# generates the sprite masks, while it measures the speed, and in play. Every close must end the
# process with exit code 0 within 200 ms. A start after closes during mask generation (which may
# leave mask files half written) must still reach play.
#   SOAK_RUNS (default 30) sets the number of closes, SOAK_SEED the random sequence.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

runs=${SOAK_RUNS:-30}
seed=${SOAK_SEED:-$((RANDOM * 32768 + RANDOM))}
RANDOM=$seed
echo "seed $seed"

loadingCaption="データ読取中 しばらくお待ち下さい"
measuringCaption="CPU速度測定中 しばらくお待ち下さい"
playPattern='Vantorbel1 \([0-9]+Dot Move\)'

# The bundled data once with its masks (written by a first start), and once for starts that have
# to generate them.
warmDir=$(make_workdir)
coldDir=$(make_workdir)

# run_game DIR: starts the game there with a fresh caption spy; sets spy.
run_game() {
    spy=$(mktemp "$E2E_DIR/spy.XXXX")
    start_caption_spy "$spy"
    start_game "$1"
}

# wait_caption REGEX TIMEOUT_MS: the game's window has had such a caption, as the spy saw it or as
# the window shows it now (the spy, started just before the game, can miss its window).
wait_caption() {
    local deadline=$(($(e2e_now_ms) + $2)) window
    while (($(e2e_now_ms) < deadline)); do
        cut -d' ' -f2- "$spy" 2>/dev/null | grep -q -E -- "$1" && return 0
        window=$(xdotool search --pid "$GAME_PID" 2>/dev/null | head -n1)
        [[ -n $window ]] && xdotool getwindowname "$window" 2>/dev/null | grep -q -E -- "$1" &&
            return 0
        sleep 0.02
    done
    return 1
}

# close_and_check LABEL: closes the game's window now and checks how the process ends.
close_and_check() {
    local window
    window=$(find_window "$GAME_PID" 5000) || e2e_fail "$1: no window; $(cat "$spy")"
    local caption
    caption=$(tail -n1 "$spy" | cut -d' ' -f2-)
    send_close "$window"
    wait_exit "$GAME_PID" 2000 || e2e_fail "$1: still running 2 s after the close (during \"$caption\")"
    ((EXIT_CODE == 0)) || e2e_fail "$1: exit code $EXIT_CODE (during \"$caption\")"
    ((EXIT_MS <= 200)) || e2e_fail "$1: the close took $EXIT_MS ms (during \"$caption\")"
    printf '%-9s closed during "%s": exit 0 after %d ms\n' "$1" "$caption" "$EXIT_MS"
    worst=$((EXIT_MS > worst ? EXIT_MS : worst))
}

# random_sleep MAX_MS
random_sleep() { sleep "$(awk -v ms=$((RANDOM % ($1 + 1))) 'BEGIN { print ms / 1000 }')"; }

warm_up() {
    run_game "$warmDir"
    wait_caption "$playPattern" 60000 ||
        e2e_fail "the first start did not reach play: $(cat "$warmDir/game.out")"
    close_and_check warm-up
}

worst=0
warm_up
phases=(loading masks measuring play)
for ((run = 0; run < runs; run++)); do
    phase=${phases[run % 4]}
    case $phase in
        loading)
            run_game "$warmDir"
            wait_caption "^$loadingCaption\$" 20000 || e2e_fail "no loading caption"
            random_sleep 10
            ;;
        masks)
            rm -f "$coldDir"/bmp/msk/*
            run_game "$coldDir"
            wait_caption "^$loadingCaption\$" 20000 || e2e_fail "no loading caption"
            random_sleep 200
            ;;
        measuring)
            # The measurement draws its frames as fast as it can, a fraction of a second on a
            # fast machine, and a busy one may not show its caption before play replaces it: such
            # a start is closed in play and made again.
            for ((try = 1; ; try++)); do
                run_game "$warmDir"
                wait_caption "^$measuringCaption\$|$playPattern" 20000 ||
                    e2e_fail "neither measuring nor play: $(cat "$spy"); $(cat "$warmDir/game.out")"
                grep -q -F -- "$measuringCaption" "$spy" && break
                ((try < 5)) || e2e_fail "no measuring caption in 5 starts: $(cat "$spy")"
                close_and_check "measuring, seen only in play"
            done
            random_sleep 30
            ;;
        play)
            run_game "$warmDir"
            wait_caption "$playPattern" 20000 || e2e_fail "no play caption"
            random_sleep 1000
            ;;
    esac
    close_and_check "$phase"
done

# Whatever the last interrupted mask generation left behind, the next start gets to play.
run_game "$coldDir"
wait_caption "$playPattern" 60000 ||
    e2e_fail "no play after interrupted mask generation: $(cat "$spy")"
close_and_check restart
echo "worst close: $worst ms"
echo "PASS"
