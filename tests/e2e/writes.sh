#!/usr/bin/env bash
# The game writes nothing but the sprite masks it generates: traced with strace from a start
# without masks on disk, through play with shots and a bomb, to the close, no file outside bmp/msk
# is opened for writing, created, truncated, renamed, linked or removed.
#
# Left out, each for its reason: device nodes under /dev (X, sound and shared memory live there;
# they are not files the game keeps), and what the sound system's client library (SDL's audio back
# end) makes for a home that has none yet: PulseAudio's per-user directory ~/.config/pulse (and
# ~/.config for it), which keeps its cookie, and the runtime folder /tmp/pulse-* it links there.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_strace
start_xvfb

workdir=$(realpath "$(make_workdir)")
rm -f "$workdir"/bmp/msk/*
spy="$E2E_DIR/captions.txt"
trace="$E2E_DIR/trace.txt"
start_caption_spy "$spy"

# -y prints the path behind every file descriptor, so the *at calls resolve without guessing;
# -s keeps long paths whole.
(cd "$workdir" && exec strace -f -qq -y -s 4096 -o "$trace" -e trace="$WRITING_CALLS" "$GAME") \
    >"$workdir/game.out" 2>&1 &
tracer=$!
E2E_PIDS+=("$tracer")

playLine=$(wait_for_line "$spy" 'Vantorbel1 \([0-9]+Dot Move\)' 120000) ||
    e2e_fail "no play caption under strace: $(cat "$spy")"
window=${playLine%% *}
sleep 0.5
key_tap "$window" x
key_tap "$window" z
sleep 1
send_close "$window"
# strace ends with the traced game and passes on its exit code.
wait_exit "$tracer" 5000 || e2e_fail "the game did not end after the close"
((EXIT_CODE == 0)) || e2e_fail "exit code $EXIT_CODE"

grep -q '"AREA1.csv"' "$trace" || e2e_fail "the trace shows no read of AREA1.csv: tracing failed"
writes=$(written_paths "$trace" "$workdir")
masks=$(grep -c -E "^open(at)? $workdir/bmp/msk/[^/]+\$" <<<"$writes")
outside=$(grep -v -E "^[a-z0-9]+ ($workdir/bmp/msk/[^/]+|/dev/.*|$HOME/\.config(/pulse(/.*)?)?|/tmp/pulse-[A-Za-z0-9]+(/.*)?)\$" <<<"$writes")
[[ -z "$outside" ]] || e2e_fail "writes outside bmp/msk: $outside"
generated=$(find "$workdir/bmp/msk" -type f -name "*.bmp" | wc -l)
((masks > 0 && masks == generated)) ||
    e2e_fail "$masks mask files opened for writing, $generated in bmp/msk"
echo "$masks mask files written, nothing else"
echo "PASS"
