#!/usr/bin/env bash
# The game's sound through a real sound server, a PulseAudio daemon of the test's own with a null
# sink whose monitor is recorded: the music is heard, and the stream carries the game's name and
# the desktop entry's icon; a server killed and started again is heard again within 2 s; a stopped
# server delays neither play nor a close; with no server at all the game says so in one line. Then
# PipeWire with its session manager: the stream's name and icon, and its return after a restart.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

# The servers and their clients meet in a runtime folder and on a session bus of the test's own,
# never the session's, and no client starts a server of its own.
export XDG_RUNTIME_DIR="$E2E_DIR/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
export PULSE_CLIENTCONFIG="$E2E_DIR/client.conf"
echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PIPEWIRE_PROPS PULSE_PROP PULSE_RUNTIME_PATH \
    SDL_AUDIODRIVER SDL_AUDIO_DEVICE_APP_NAME SDL_AUDIO_DEVICE_STREAM_NAME
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_DIR/bus"
dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile \
    >>"$E2E_DIR/server.log" 2>&1 &
E2E_PIDS+=("$!")
cat >"$E2E_DIR/server.pa" <<EOF
load-module module-null-sink sink_name=heard
load-module module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native auth-anonymous=1
set-default-sink heard
EOF
mkdir -m 0700 "$XDG_RUNTIME_DIR/pulse"

loud=1000

# Starts the server; sets SERVER_PID and SERVER_UP_MS, when it first answered.
start_server() {
    pulseaudio -n -F "$E2E_DIR/server.pa" \
        --daemonize=no --use-pid-file=no --exit-idle-time=-1 --realtime=no --high-priority=no \
        >>"$E2E_DIR/server.log" 2>&1 &
    SERVER_PID=$!
    E2E_PIDS+=("$SERVER_PID")
    WAIT_STEP=0.01 wait_until 10000 quietly pactl info ||
        e2e_fail "the sound server did not start: $(cat "$E2E_DIR/server.log")"
    SERVER_UP_MS=$(e2e_now_ms)
}

stop_server() {
    kill -KILL "$SERVER_PID" 2>/dev/null
    { wait "$SERVER_PID"; } 2>/dev/null
}

# record FILE: records what the sink plays; sets RECORDER_PID.
record() {
    parec -d heard.monitor --raw --format=s16le --channels=2 --rate=44100 >"$1" \
        2>>"$E2E_DIR/server.log" &
    RECORDER_PID=$!
    E2E_PIDS+=("$RECORDER_PID")
}

# heard_soon FILE: whether the recording holds a loud sample within 3 s, the recorder stopped
# after. The server passes what it plays to recorders in blocks of up to 2 s, so the clock of the
# stream tells when sound is back, and the recording only that it is.
heard_soon() {
    local heard=0
    WAIT_STEP=0.05 wait_until 3000 loud_in "$1" || heard=1
    kill "$RECORDER_PID"
    return "$heard"
}

loud_in() {
    od -An -v -t d2 "$1" | awk -v loud="$loud" '
        { for (i = 1; i <= NF; i++) if ($i > loud || -$i > loud) found = 1 }
        END { exit !found }'
}

# playing_after_caption: the playfield moves, in two screenshots a quarter second apart.
playing_after_caption() {
    shot "$E2E_DIR/before.ppm" 0 0 512 400
    sleep 0.25
    shot "$E2E_DIR/after.ppm" 0 0 512 400
    (($("$PICTOOL" differ "$E2E_DIR/before.ppm" "$E2E_DIR/after.ppm") > 0))
}

# close_within LIMIT_MS WHAT: closes the game and checks it ended with 0 within the limit.
close_within() {
    send_close "$WINDOW"
    wait_exit "$GAME_PID" 5000 || e2e_fail "$2: the game did not end after the close"
    ((EXIT_CODE == 0)) || e2e_fail "$2: exit code $EXIT_CODE after the close"
    ((EXIT_MS <= $1)) || e2e_fail "$2: the close took $EXIT_MS ms"
    echo "$2: closed, exit code 0 after $EXIT_MS ms"
}

# --- Heard, with the game's name and icon -------------------------------------------------------
start_server
run_until_play "$(make_workdir 0,4,0)" 60000
sleep 0.5
record "$E2E_DIR/music.raw"
heard_soon "$E2E_DIR/music.raw" ||
    e2e_fail "the music is not heard; game: $(cat "$GAME_WORKDIR/game.out")"
echo "music heard"
streams=$(pactl list sink-inputs)
for property in 'application.name = "Vantorbel"' \
    'application.icon_name = "org.vantorbel.Vantorbel"'; do
    grep -qF "$property" <<<"$streams" || e2e_fail "the stream has no $property: $streams"
done
echo "the stream:" \
    "$(grep -E 'media.name|application.name|icon_name' <<<"$streams" | tr -s '\t\n' '  ')"

# --- A server killed and started again ----------------------------------------------------------
# Down long enough for the game's attempts to have settled at one a second.
stop_server
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended with its sound server"
start_server
record "$E2E_DIR/restart.raw"
streaming() { [[ -n "$(pactl list short sink-inputs)" ]]; }
WAIT_STEP=0.01 wait_until $((SERVER_UP_MS + 3000 - $(e2e_now_ms))) streaming ||
    e2e_fail "no stream in the 3 s after the server came back"
backMs=$(($(e2e_now_ms) - SERVER_UP_MS))
echo "the stream back $backMs ms after the server"
((backMs <= 2000)) || e2e_fail "the stream came back $backMs ms after the server"
heard_soon "$E2E_DIR/restart.raw" || e2e_fail "the stream came back, but no sound"
close_within 200 "restarted server"

# --- A stopped server ---------------------------------------------------------------------------
kill -STOP "$SERVER_PID"
run_until_play "$(make_workdir 0,4,0)" 60000
captionMs=$(($(e2e_now_ms) - GAME_START_MS))
echo "stopped server: play caption after $captionMs ms"
sleep 0.75
playing_after_caption || e2e_fail "stopped server: nothing moves in play"
close_within 200 "stopped server"
kill -CONT "$SERVER_PID"

# The same, stopped in play.
run_until_play "$(make_workdir 0,4,0)" 60000
kill -STOP "$SERVER_PID"
sleep 0.5
playing_after_caption || e2e_fail "server stopped in play: nothing moves"
close_within 200 "server stopped in play"
kill -CONT "$SERVER_PID"

# --- No server at all ---------------------------------------------------------------------------
stop_server
run_until_play "$(make_workdir 0,4,0)" 60000
sleep 0.5
close_within 200 "no server"
lines=$(grep -c '' "$GAME_WORKDIR/game.out")
((lines <= 1)) || e2e_fail "no server: $lines lines on stderr: $(cat "$GAME_WORKDIR/game.out")"
echo "no server: $lines line on stderr: $(cat "$GAME_WORKDIR/game.out")"

# --- PipeWire, through SDL's own driver for it --------------------------------------------------
# Starts PipeWire, the session manager that links the game's stream to the null sink, and the sink;
# sets SERVER_PID, MANAGER_PID and SERVER_UP_MS.
start_pipewire() {
    pipewire >>"$E2E_DIR/server.log" 2>&1 &
    SERVER_PID=$!
    E2E_PIDS+=("$SERVER_PID")
    WAIT_STEP=0.01 wait_until 10000 quietly pw-cli info 0 ||
        e2e_fail "PipeWire did not start: $(cat "$E2E_DIR/server.log")"
    SERVER_UP_MS=$(e2e_now_ms)
    wireplumber >>"$E2E_DIR/server.log" 2>&1 &
    MANAGER_PID=$!
    E2E_PIDS+=("$MANAGER_PID")
    pw-cli create-node adapter '{ factory.name = support.null-audio-sink node.name = heard
        media.class = Audio/Sink object.linger = true audio.position = [ FL FR ] }' >/dev/null ||
        e2e_fail "no null sink: $(cat "$E2E_DIR/server.log")"
}

# linked: the game's stream plays into the null sink.
linked() { pw-link -l 2>/dev/null | grep -q "|<- Music and sound effects:output_FL"; }

start_pipewire
export SDL_AUDIODRIVER=pipewire
run_until_play "$(make_workdir 0,4,0)" 60000
WAIT_STEP=0.01 wait_until 5000 linked || e2e_fail "PipeWire: the game's stream plays nowhere"
stream=$(pw-dump | jq -c '.[] | select(.type == "PipeWire:Interface:Node") | .info.props |
    select(."media.class" == "Stream/Output/Audio")')
for property in '"application.name":"Vantorbel"' \
    '"application.icon-name":"org.vantorbel.Vantorbel"'; do
    grep -qF "$property" <<<"$stream" || e2e_fail "PipeWire: the stream has no $property: $stream"
done
echo "PipeWire: the stream:" \
    "$(jq -c '{"application.name", "application.icon-name", "media.name"}' <<<"$stream")"

kill -KILL "$SERVER_PID" "$MANAGER_PID"
{ wait "$SERVER_PID" "$MANAGER_PID"; } 2>/dev/null  # and no word of the shell's on the kill
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "PipeWire: the game ended with its sound server"
start_pipewire
WAIT_STEP=0.01 wait_until $((SERVER_UP_MS + 3000 - $(e2e_now_ms))) linked ||
    e2e_fail "PipeWire: no stream in the 3 s after the server came back"
backMs=$(($(e2e_now_ms) - SERVER_UP_MS))
echo "PipeWire: the stream back $backMs ms after the server"
((backMs <= 2000)) || e2e_fail "PipeWire: the stream came back $backMs ms after the server"
close_within 200 "PipeWire"
echo "PASS"
