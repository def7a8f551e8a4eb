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
wait_caption() { wait_until "$2" had_caption "$1"; }

had_caption() {
    cut -d' ' -f2- "$spy" 2>/dev/null | grep -q -E -- "$1" && return 0
    local window
    window=$(window_of "$GAME_PID") && xdotool getwindowname "$window" 2>/dev/null | grep -q -E -- "$1"
}

# close_now LABEL: close_and_check, the worst close kept.
close_now() {
    close_and_check "$1"
    worst=$((EXIT_MS > worst ? EXIT_MS : worst))
}

# random_sleep MAX_MS
random_sleep() { sleep "$(awk -v ms=$((RANDOM % ($1 + 1))) 'BEGIN { print ms / 1000 }')"; }

warm_up() {
    run_game "$warmDir"
    wait_caption "$playPattern" 60000 ||
        e2e_fail "the first start did not reach play: $(cat "$warmDir/game.out")"
    close_now warm-up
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
                close_now "measuring, seen only in play"
            done
            random_sleep 30
            ;;
        play)
            run_game "$warmDir"
            wait_caption "$playPattern" 20000 || e2e_fail "no play caption"
            random_sleep 1000
            ;;
    esac
    close_now "$phase"
done

# Whatever the last interrupted mask generation left behind, the next start gets to play.
run_game "$coldDir"
wait_caption "$playPattern" 60000 ||
    e2e_fail "no play after interrupted mask generation: $(cat "$spy")"
close_now restart
echo "worst close: $worst ms"
echo "PASS"
