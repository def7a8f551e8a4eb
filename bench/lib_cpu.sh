# shellcheck shell=bash
# The CPU measurement of the bench scripts: each thread's user + system time, grouped, and the
# report of the game beside the minimal program. Source it after tests/e2e/lib.sh.

# One line per thread of PID: "<group> <tid> <ticks> <comm>", ticks being user + system clock ticks
# (fields 14 and 15 of its stat line). The process's first thread is the group "main", the first
# thread named window the group "window" (the GL driver names the threads it starts from there
# alike), and llvmpipe's the group "llvmpipe".
thread_ticks() {
    local pid=$1 tid tids stat fields comm group window=""
    mapfile -t tids < <(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort -n)
    for tid in "${tids[@]}"; do
        stat=$(<"/proc/$pid/task/$tid/stat") 2>/dev/null || continue
        comm=${stat#*(}
        comm=${comm%)*}
        read -r -a fields <<<"${stat##*) }"  # the fields after the name, which may hold spaces
        case $comm in
            window) [[ -z $window ]] && window=$tid ;;
        esac
        case $comm in
            SDLAudio*) group=audio ;;
            llvmpipe-*) group=llvmpipe ;;
            *) group=others ;;
        esac
        ((tid == window)) && group=window
        ((tid == pid)) && group=main
        echo "$group $tid $((fields[11] + fields[12])) ${comm// /_}"
    done
}

resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }


# measure_side_by_side SECONDS: the threads of the game (GAME_PID) and of the minimal program
# (minimal_pid) over that many seconds of play; sets game_before, game_after, minimal_before,
# minimal_after, wall (ms), game_threads, minimal_threads, game_rss and minimal_rss (KiB), the
# arguments of cpu_report.
# shellcheck disable=SC2034,SC2154  # set for, and read from, the bench scripts
measure_side_by_side() {
    local begin
    game_before=$(thread_ticks "$GAME_PID")
    minimal_before=$(thread_ticks "$minimal_pid")
    begin=$(e2e_now_ms)
    sleep "$1"
    game_after=$(thread_ticks "$GAME_PID")
    minimal_after=$(thread_ticks "$minimal_pid")
    wall=$(($(e2e_now_ms) - begin))
    game_threads=$(wc -l <<<"$game_after") minimal_threads=$(wc -l <<<"$minimal_after")
    game_rss=$(resident_kib "$GAME_PID") minimal_rss=$(resident_kib "$minimal_pid")
}
# cpu_report LABEL WALL_MS GAME_THREADS MINIMAL_THREADS GAME_RSS MINIMAL_RSS GAME_BEFORE GAME_AFTER
#     MINIMAL_BEFORE MINIMAL_AFTER: per process and group, the ticks of every thread alive at the
# end, less its ticks at the start, as % of one core.
cpu_report() {
    awk -v hz="$(getconf CLK_TCK)" -v label="$1" -v wall="$2" \
        -v gt="$3" -v mt="$4" -v gr="$5" -v mr="$6" '
    FNR == 1 { file++ }
    file == 1 || file == 3 { start[file, $2] = $3; next }
    {
        p = file == 2 ? "game" : "minimal"
        used = $3 - start[file - 1, $2]
        cpu[p, $1] += used; cpu[p, "whole"] += used
        if (used > 0) detail[p] = detail[p] sprintf(" %s %.2f", $4, pc(used))
    }
    function pc(ticks) { return 100 * ticks / hz / (wall / 1000) }
    END {
        printf "CPU during %.1f s of play at dotMove 1 with the tune, %s, %% of one core:\n", wall / 1000, label
        printf "  %-28s %8s %8s\n", "", "game", "minimal"
        split("main window audio llvmpipe others whole", groups, " ")
        split("game thread (frames)|window thread|audio thread (synthesis)|llvmpipe (GL rendering)|other threads|whole process", names, "|")
        for (i = 1; i <= 6; i++)
            printf "  %-28s %8.2f %8.2f\n", names[i], pc(cpu["game", groups[i]]), pc(cpu["minimal", groups[i]])
        printf "  %-28s %8d %8d\n", "threads", gt, mt
        printf "  %-28s %8.1f %8.1f\n", "resident memory, MiB", gr / 1024, mr / 1024
        printf "  threads that ran, game:%s\n", detail["game"]
        printf "  threads that ran, minimal:%s\n", detail["minimal"]
        if (cpu["minimal", "whole"] > 0)
            printf "CPU ratio game / minimal, %s: %.2f\n", label, cpu["game", "whole"] / cpu["minimal", "whole"]
    }' <(echo "$7") <(echo "$8") <(echo "$9") <(echo "${10}")
}
