#!/usr/bin/env bash
# The game's music on the real audio path, heard through SDL's disk audio driver: the bundled tune
# plays once play has begun, the game ends cleanly when closed with the music on, and without the
# tune the game plays on in silence.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

bytesPerSecond=$((44100 * 2 * 2))  # 16-bit stereo at 44.1 kHz

# peak FILE FROM_BYTE: the largest sample magnitude written from that byte on.
peak() {
    tail -c +$(($2 + 1)) "$1" | od -An -v -t d2 |
        awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } }
             END { print m + 0 }'
}

size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

# play_with_disk_audio WORKDIR: the game in play there, its audio going to WORKDIR/audio.raw.
play_with_disk_audio() {
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$1/audio.raw" run_until_play "$1" 60000
}

close_game() {
    send_close "$WINDOW"
    wait_exit "$GAME_PID" 2000 || e2e_fail "the game did not end after close"
    ((EXIT_CODE == 0)) || e2e_fail "exit code $EXIT_CODE after close"
}

# --- The bundled tune ---------------------------------------------------------------------------
workdir=$(make_workdir)
[[ -f "$workdir/sound/shooting.mid" ]] || e2e_fail "no bundled tune"
play_with_disk_audio "$workdir"
from=$(size_of "$workdir/audio.raw")
sleep 2
loudest=$(peak "$workdir/audio.raw" "$from")
echo "music in play: peak $loudest over $((($(size_of "$workdir/audio.raw") - from) / (bytesPerSecond / 1000))) ms"
((loudest > 1000)) || e2e_fail "the music is not heard in play (peak $loudest)"
close_game

# --- No tune: silence, and the game goes on -----------------------------------------------------
workdir=$(make_workdir)
rm -f "$workdir/sound/shooting.mid"
play_with_disk_audio "$workdir"
from=$(size_of "$workdir/audio.raw")
sleep 1.5
kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended without its tune"
loudest=$(peak "$workdir/audio.raw" "$from")
((loudest == 0)) || e2e_fail "sound without a tune and without a key pressed (peak $loudest)"
close_game
echo "PASS"
