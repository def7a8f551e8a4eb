#!/usr/bin/env bash
# Started where no X server and no Wayland compositor answers (a text console, SSH without
# forwarding, a DISPLAY of a server that is gone, a WAYLAND_DISPLAY naming no socket), the game
# says in one line that no display was found and how to give one, and ends with status 1 within a
# second. A player's SDL_VIDEODRIVER naming a driver that shows nothing still plays.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

runtime="$E2E_DIR/runtime"  # a session's runtime folder, with no compositor's socket in it
mkdir -m 700 "$runtime"

# A display number no server holds: Xvfb -displayfd takes the lowest free one, never one this high.
deadDisplay=$((5000 + $$ % 1000))
while [[ -e /tmp/.X11-unix/X$deadDisplay || -e /tmp/.X$deadDisplay-lock ]]; do
    deadDisplay=$((deadDisplay + 1))
done

# run_without_display ENV=VALUE...: the game in a new working directory with only that
# environment besides its home; sets GAME_PID and RUN_DIR.
run_without_display() {
    RUN_DIR=$(make_workdir)
    (cd "$RUN_DIR" && exec env -i HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" PATH=/usr/bin:/bin \
        LANG=C.UTF-8 "$@" "$GAME") >"$RUN_DIR/game.out" 2>&1 &
    GAME_PID=$!
    E2E_PIDS+=("$GAME_PID")
}

cases=(
    "a text console|"
    "SSH without forwarding|XDG_RUNTIME_DIR=$runtime"
    "a DISPLAY of a server that is gone|XDG_RUNTIME_DIR=$runtime DISPLAY=:$deadDisplay"
    "a WAYLAND_DISPLAY naming no socket|XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-none"
)
for entry in "${cases[@]}"; do
    label=${entry%%|*}
    read -r -a environment <<<"${entry#*|}"
    run_without_display "${environment[@]}"
    wait_exit "$GAME_PID" 1000 || e2e_fail "$label: the game still ran after 1 s: $(cat "$RUN_DIR/game.out")"
    ((EXIT_CODE == 1)) || e2e_fail "$label: exit code $EXIT_CODE: $(cat "$RUN_DIR/game.out")"
    lines=$(wc -l <"$RUN_DIR/game.out")
    if ((lines != 1)) || ! grep -q "no display was found: .* DISPLAY or WAYLAND_DISPLAY" "$RUN_DIR/game.out"; then
        e2e_fail "$label: not one line that no display was found, but: $(cat "$RUN_DIR/game.out")"
    fi
    echo "$label: exit code 1 after $EXIT_MS ms, one line"
done
echo "the line: $(cat "$RUN_DIR/game.out")"

# --- A driver that shows nothing, named by the player, plays -------------------------------------
for driver in offscreen dummy; do
    run_without_display XDG_RUNTIME_DIR="$runtime" SDL_VIDEODRIVER=$driver SDL_AUDIODRIVER=dummy
    sleep 1.5
    kill -0 "$GAME_PID" 2>/dev/null ||
        e2e_fail "SDL_VIDEODRIVER=$driver: the game ended: $(cat "$RUN_DIR/game.out")"
    kill -TERM "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null
    echo "SDL_VIDEODRIVER=$driver: the game plays without a display"
done

echo "PASS"
