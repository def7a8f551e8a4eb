#!/usr/bin/env bash
# The game writes nothing but the sprite masks it generates: traced with strace from a start
# without masks on disk, through play with shots and a bomb, to the close, no file outside bmp/msk
# is opened for writing, created, truncated, renamed, linked or removed.
#
# Left out, each for its reason: device nodes under /dev (X, sound and shared memory live there;
# they are not files the game keeps), and PulseAudio's per-user directory ~/.config/pulse, which
# the sound system's client library (SDL's audio back end) creates and keeps its cookie in.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v strace >/dev/null || e2e_fail "strace is not installed"
start_xvfb

workdir=$(realpath "$(make_workdir)")
rm -f "$workdir"/bmp/msk/*
spy="$E2E_DIR/captions.txt"
trace="$E2E_DIR/trace.txt"
start_caption_spy "$spy"

# -y prints the path behind every file descriptor, so the *at calls resolve without guessing;
# -s keeps long paths whole.
calls=open,openat,openat2,creat,truncate,rename,renameat,renameat2,unlink,unlinkat,rmdir,mkdir
calls+=,mkdirat,link,linkat,symlink,symlinkat,mknod,mknodat
(cd "$workdir" && exec strace -f -qq -y -s 4096 -o "$trace" -e trace="$calls" "$GAME") \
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

# Prints "<what> <path>" for every call that writes, one line each, paths made absolute.
written_paths() {
    awk -v cwd="$workdir" '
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
        }' "$trace"
}

grep -q '"AREA1.csv"' "$trace" || e2e_fail "the trace shows no read of AREA1.csv: tracing failed"
writes=$(written_paths)
masks=$(grep -c -E "^open(at)? $workdir/bmp/msk/[^/]+\$" <<<"$writes")
outside=$(grep -v -E "^[a-z0-9]+ ($workdir/bmp/msk/[^/]+|/dev/.*|$HOME/\.config/pulse(/.*)?)\$" <<<"$writes")
[[ -z "$outside" ]] || e2e_fail "writes outside bmp/msk: $outside"
generated=$(find "$workdir/bmp/msk" -type f -name "*.bmp" | wc -l)
((masks > 0 && masks == generated)) ||
    e2e_fail "$masks mask files opened for writing, $generated in bmp/msk"
echo "$masks mask files written, nothing else"
echo "PASS"
