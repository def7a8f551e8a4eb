#!/usr/bin/env bash
# Only the test's own shell cleans up: a subshell that a signal reaches before it has set traps of
# its own (as wait_exit stops its watchdog) runs the test's traps, and leaves the scratch folder and
# the test's helpers as they were. Unguarded, nearly every such stop ran the cleanup there.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
sleep 300 &
helper=$!
E2E_PIDS+=("$helper")
for ((run = 1; run <= 150; run++)); do
    (trap 'exit 0' TERM; sleep 5) &
    kill -TERM "$!"
    wait "$!"
    [[ -d $E2E_DIR ]] || e2e_fail "run $run: the scratch folder is gone"
    kill -0 "$helper" 2>/dev/null || e2e_fail "run $run: the test's helper was ended"
done
true &
wait_exit "$!" 5000 || e2e_fail "a process that ends at once did not end"
echo "PASS"
