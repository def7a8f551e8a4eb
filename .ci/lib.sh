# shellcheck shell=bash
# Shared by the CI scripts: each part is timed, and the times are gathered in the file that
# CI_TIMINGS names, so that the run can print them all at its end.

# part NAME COMMAND...: runs the command (a shell function too, under set -e) as one timed part.
part() {
    local name=$1 start=$SECONDS status line
    shift
    echo "== $name"
    set +e
    (set -e; "$@")
    status=$?
    set -e
    line=$(printf '%-64s %5d s' "$name" $((SECONDS - start)))
    ((status == 0)) || line+="  FAILED (status $status)"
    echo "== $line"
    [[ -z ${CI_TIMINGS:-} ]] || echo "$line" >>"$CI_TIMINGS"
    return "$status"
}
