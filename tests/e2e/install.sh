#!/usr/bin/env bash
# The installed game as a player meets it: `cmake --install` into a scratch prefix, then, as an
# unprivileged user with a home of its own, the `vantorbel` command. The working folder
# holds only the player's files: the first start copies setup.txt there and reaches play, a later
# start writes nothing, a sprite of the player's own (in any letter case) gets its mask made there,
# entries of the player's that cannot be read and a working folder of links left by version 1.0.0
# each cost one line on stderr and nothing of the player's. A folder given on the command line is
# played where it lies: a writable one gets its masks there, one the player cannot write gets them
# in the player's cache and is never written, and a cache that cannot be made costs one line. Bad
# input ends with status 2 and a message naming the path. The installed tree stays byte for byte
# as it was installed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_strace

# Permissions are what this test is about, and they do not stop root: root hands the play to the
# user nobody (made when missing); anyone else plays as themselves.
playAs=()
if ((EUID == 0)); then
    command -v setpriv >/dev/null || e2e_fail "setpriv is not installed (util-linux)"
    id -u nobody >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin nobody ||
        e2e_skip "root cannot become another user: no user nobody, and none can be made"
    player=nobody
    playerGroup=$(id -gn "$player")
    playAs=(setpriv --reuid="$player" --regid="$playerGroup" --clear-groups)
    "${playAs[@]}" true 2>/dev/null || e2e_skip "root cannot become $player here"
else
    player=$(id -un)
    playerGroup=$(id -gn)
fi
# give_player PATH: makes a folder made by root the player's.
give_player() { chown "$player:$playerGroup" "$1"; }
start_xvfb

# The scratch folder is made private; the player must reach the installed tree and its own home.
chmod 755 "$E2E_DIR"
prefix=$E2E_DIR/prefix
cmake --install "$BINARY_DIR" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 ||
    e2e_fail "install failed: $(cat "$E2E_DIR/install.log")"
touch "$E2E_DIR/installed"
launcher=$prefix/games/vantorbel
data=$(realpath "$prefix/share/games/vantorbel")
[[ -x "$launcher" ]] || e2e_fail "no launcher at $launcher"
home=$E2E_DIR/home
mkdir "$home"
give_player "$home"
work=$home/.local/share/vantorbel

desktop-file-validate "$prefix/share/applications/"*.desktop || e2e_fail "installed desktop entry"
bash "$SOURCE_DIR/tests/packaging/metainfo.sh" "$prefix/share/metainfo/"*.metainfo.xml \
    >"$E2E_DIR/metainfo.log" 2>&1 || e2e_fail "installed metainfo: $(cat "$E2E_DIR/metainfo.log")"

installed_sums() { (cd "$prefix" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
installedBefore=$(installed_sums)

# as_player [ENV=VALUE...] COMMAND...: runs it as the player, with the player's home and the display;
# under strace, writing its log to PLAYER_TRACE, when that is set.
PLAYER_TRACE=
as_player() {
    local trace=()
    [[ -n $PLAYER_TRACE ]] &&
        trace=(strace -f -qq -y -s 4096 -o "$PLAYER_TRACE" -e trace="$WRITING_CALLS")
    "${trace[@]}" "${playAs[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy \
        DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" PULSE_CLIENTCONFIG="$PULSE_CLIENTCONFIG" "$@"
}

# play [ENV=VALUE...] [DIR]: starts the launcher as the player, waits for play, closes the window;
# sets PLAY_MS, the time from the launcher's start to the play caption, and PLAY_CAPTION. What the
# launcher and the game print is left in $out.
out=$E2E_DIR/game.out
play() {
    local spy line assignments=()
    while [[ ${1-} == *=* ]]; do
        assignments+=("$1")
        shift
    done
    spy=$(mktemp "$E2E_DIR/spy.XXXX")
    start_caption_spy "$spy"
    as_player "${assignments[@]}" "$launcher" "$@" >"$out" 2>&1 &
    GAME_PID=$!
    GAME_START_MS=$(e2e_now_ms)
    E2E_PIDS+=("$GAME_PID")
    line=$(wait_for_line "$spy" 'Vantorbel1 \([0-9]+Dot Move\)' 120000) ||
        e2e_fail "no play caption: $(cat "$spy" "$out")"
    PLAY_MS=$(($(e2e_now_ms) - GAME_START_MS))
    PLAY_CAPTION=${line#* }
    sleep 0.3
    send_close "${line%% *}"
    wait_exit "$GAME_PID" 5000 || e2e_fail "the game did not end after the close"
    ((EXIT_CODE == 0)) || e2e_fail "exit code $EXIT_CODE: $(cat "$out")"
    ! grep -q 'エラー' "$out" || e2e_fail "an error box: $(cat "$out")"
}

# expect_said LINES [TEXT...]: the last play printed that many lines, naming each TEXT.
expect_said() {
    local lines=$1 text
    shift
    [[ $(grep -c '' "$out") -eq $lines ]] || e2e_fail "not $lines lines on stderr: $(cat "$out")"
    for text in "$@"; do
        grep -q -F -- "$text" "$out" || e2e_fail "nothing said about $text: $(cat "$out")"
    done
}

# What a folder holds: every entry with its kind, link target, size and modification time.
listing() { (cd "$1" && find . -printf '%y %p %l %s %T@\n' | sort); }
# The files and links in a folder, one path a line.
files_in() { (cd "$1" && find . ! -type d | sort); }

# --- First start: the working folder is made with the player's copy of setup.txt alone.
play
echo "first start to play: $PLAY_MS ms"
expect_said 0
[[ -z "$(find "$home" -mindepth 1 -path "$home/.local" -prune -o -print)" ]] ||
    e2e_fail "written into the home outside .local: $(find "$home" -mindepth 1)"
[[ "$(find "$home/.local" -mindepth 1 -maxdepth 2)" == "$home/.local/share"$'\n'"$work" ]] ||
    e2e_fail "more than the working folder under .local: $(find "$home/.local" -maxdepth 2)"
[[ "$(files_in "$work")" == ./setup.txt ]] || e2e_fail "the working folder holds $(files_in "$work")"
[[ -f "$work/setup.txt" && ! -L "$work/setup.txt" ]] || e2e_fail "setup.txt is not a copy"
cmp -s "$work/setup.txt" "$data/setup.txt" || e2e_fail "setup.txt differs from the installed one"
[[ $(stat -c %U "$work") == "$player" ]] || e2e_fail "the working folder does not belong to the player"

# --- A later start writes nothing at all.
before=$(listing "$home")
play
echo "later start to play: $PLAY_MS ms"
expect_said 0
[[ "$(listing "$home")" == "$before" ]] || e2e_fail "a later start changed the home folder:
$(diff <(echo "$before") <(listing "$home"))"

# --- The player's own setup and sprite, named as an original data folder might name them: they
# win over the installed ones, and the sprite's mask is made in the working folder, the one place
# written.
as_player sh -c "echo 0,4,0 >'$work/setup.txt'"
as_player mkdir "$work/BMP"
as_player cp "$data/bmp/chr13-1.bmp" "$work/BMP/CHR01-1.BMP"
PLAYER_TRACE=$E2E_DIR/trace.txt
play
PLAYER_TRACE=
[[ $PLAY_CAPTION == 'Vantorbel1 (4Dot Move)' ]] || e2e_fail "the player's setup.txt: $PLAY_CAPTION"
mask=$work/BMP/msk/chr01-1-ms.bmp
grep -q -i '"AREA1.csv"' "$E2E_DIR/trace.txt" || e2e_fail "the trace shows no read of AREA1.csv"
while read -r call path; do
    case $call:$path in
        open*:"$mask" | mkdir*:"$work/BMP/msk" | *:/dev/*) ;;
        *) e2e_fail "wrote outside the player's mask: $call $path" ;;
    esac
done < <(written_paths "$E2E_DIR/trace.txt" "$data")
[[ "$(files_in "$work")" == "./BMP/CHR01-1.BMP"$'\n'"./BMP/msk/chr01-1-ms.bmp"$'\n'"./setup.txt" ]] ||
    e2e_fail "the working folder holds $(files_in "$work")"
cmp -s "$mask" "$data/bmp/msk/chr13-1-ms.bmp" ||
    e2e_fail "the game's mask of chr13-1.bmp differs from the one the build installed"
before=$(listing "$home")
play
[[ "$(listing "$home")" == "$before" ]] || e2e_fail "a start after the player's sprite wrote again"

# --- Entries of the player's that cannot be read: passed over for the installed files, each with
# one line (a folder's for all in it), and kept. The player's sprite whose mask cannot be read gets
# one made for the run, with no box and the mask left as it is.
as_player ln -s "$home/nowhere" "$work/BMP/chr15-1.bmp"
as_player mkdir "$work/bm2"
as_player cp "$data/bm2/05.bmp" "$work/bm2/05.bmp"
as_player chmod 000 "$work/bm2/05.bmp"
as_player chmod 000 "$mask"
as_player mkdir -m 000 "$work/sound"
before=$(listing "$home")
play
expect_said 4 "$work/BMP/chr15-1.bmp" "$work/bm2/05.bmp" "$mask" "$work/sound"
[[ "$(listing "$home")" == "$before" ]] || e2e_fail "entries that cannot be read changed the home:
$(diff <(echo "$before") <(listing "$home"))"
as_player chmod 644 "$mask"
as_player rm -rf "$work/BMP/chr15-1.bmp" "$work/bm2" "$work/sound"

# --- A working folder made by version 1.0.0, reached through a link of the player's: a link into
# the installed tree for every installed file (one to a file an upgrade removed), but where the
# player put files of their own. The links go, with one line; everything of the player's stays as
# it was.
old=$home/old/vantorbel
as_player mkdir -p "$old"
(cd "$data" && find . -type d) | while read -r folder; do as_player mkdir -p "$old/$folder"; done
(cd "$data" && find . -type f ! -name setup.txt) |
    while read -r file; do as_player ln -s "$data/$file" "$old/$file"; done
as_player ln -s "$data/bmp/chr32-1.bmp" "$old/bmp/chr32-1.bmp"
as_player sh -c "echo 0,2,0 >'$old/setup.txt'"
as_player rm "$old/bmp/chr16-1.bmp" "$old/bmp/msk/chr16-1-ms.bmp"
as_player cp "$data/bmp/chr13-1.bmp" "$old/bmp/chr16-1.bmp"
as_player cp "$data/bmp/msk/chr13-1-ms.bmp" "$old/bmp/msk/chr16-1-ms.bmp"
as_player ln -s ../setup.txt "$old/bmp/notes"
players=$( (cd "$old" && find . \( -type d -o ! -lname "$data/*" \) -printf '%p %l\n' | sort))
playersSums=$( (cd "$old" && find . -type f -print0 | sort -z | xargs -0 sha256sum))
as_player mkdir "$home/linked"
as_player ln -s "$old" "$home/linked/vantorbel"
play XDG_DATA_HOME="$home/linked"
expect_said 1 "$home/linked/vantorbel"
[[ $PLAY_CAPTION == 'Vantorbel1 (2Dot Move)' ]] || e2e_fail "the player's old setup.txt: $PLAY_CAPTION"
[[ "$( (cd "$old" && find . -printf '%p %l\n' | sort))" == "$players" ]] ||
    e2e_fail "the old working folder, links of 1.0.0 gone, should hold $players, holds:
$( (cd "$old" && find . -printf '%p %l\n' | sort))"
[[ "$( (cd "$old" && find . -type f -print0 | sort -z | xargs -0 sha256sum))" == "$playersSums" ]] ||
    e2e_fail "the player's files in the old working folder changed"
play XDG_DATA_HOME="$home/linked"
expect_said 0

# --- A folder on the command line, named in capitals as an original data folder may be, is
# played where it lies; the masks the game makes there are the ones the build installed, byte for
# byte.
folder=$E2E_DIR/folder
cp -r "$data" "$folder"
rm "$folder"/bmp/msk/*
(cd "$folder" && find . -depth -mindepth 1 -execdir sh -c 'mv "$1" "$(echo "$1" | tr a-z A-Z)"' \
    sh {} \;)
[[ -f "$folder/BMP/CHR01-1.BMP" && -d "$folder/BMP/MSK" ]] || e2e_fail "the folder is not in capitals"
readonlyFolder=$E2E_DIR/readonly-folder
cp -r "$folder" "$readonlyFolder"
chmod -R a-w "$readonlyFolder"
chown -R "$player:$playerGroup" "$folder"
play "$folder"
diff -r "$data/bmp/msk" "$folder/BMP/MSK" >/dev/null ||
    e2e_fail "the game's masks differ from the installed ones: $(diff -rq "$data/bmp/msk" "$folder/BMP/MSK")"

# --- A folder the player cannot write: played without a box, the masks it needs made in the
# player's cache for that folder, and nothing else written anywhere; found there the next time.
readonlyBefore=$(listing "$readonlyFolder")
cache=$home/.cache/vantorbel$(realpath "$readonlyFolder")
PLAYER_TRACE=$E2E_DIR/trace.txt
play "$readonlyFolder"
PLAYER_TRACE=
expect_said 0
echo "read-only folder, first start to play (under strace): $PLAY_MS ms"
diff -r "$data/bmp/msk" "$cache/bmp/msk" >/dev/null ||
    e2e_fail "the masks in the cache differ from the installed ones: $(diff -rq "$data/bmp/msk" "$cache/bmp/msk")"
grep -q -i '"AREA1.csv"' "$E2E_DIR/trace.txt" || e2e_fail "the trace shows no read of AREA1.csv"
masks=0
while read -r call path; do
    case $call:$path in
        open*:"$cache"/bmp/msk/chr[0-9][0-9]-[0-9]-ms.bmp) ((++masks)) ;;
        *:/dev/*) ;;
        mkdir*:"$home"/*) [[ "$cache/bmp/msk/" == "$path"/* ]] || e2e_fail "made $path" ;;
        *) e2e_fail "wrote outside the cache: $call $path" ;;
    esac
done < <(written_paths "$E2E_DIR/trace.txt" "$(realpath "$readonlyFolder")")
((masks == $(find "$data/bmp/msk" -type f | wc -l))) || e2e_fail "$masks masks written"
echo "$masks masks written into the cache, nothing else"
[[ "$(listing "$readonlyFolder")" == "$readonlyBefore" ]] || e2e_fail "the read-only folder changed"
before=$(listing "$home")
play "$readonlyFolder"
expect_said 0
[[ "$(listing "$home")" == "$before" ]] || e2e_fail "a second start of the read-only folder wrote"

# --- The same with a cache that cannot be made: played all the same, with one line.
blocked=$E2E_DIR/blocked
mkdir -m 555 "$blocked"
give_player "$blocked"
play XDG_CACHE_HOME="$blocked/cache" "$readonlyFolder"
expect_said 1 "$blocked/cache"
[[ -z "$(ls -A "$blocked")" ]] || e2e_fail "made in the blocked cache: $(ls -A "$blocked")"

# --- Bad input: status 2 and one line naming the path, nothing made.
expect_refusal() {
    local what=$1 path=$2 status message
    shift 2
    message=$(as_player "$@" 2>&1 >/dev/null)
    status=$?
    ((status == 2)) || e2e_fail "$what: status $status"
    [[ $(wc -l <<<"$message") -eq 1 && $message == *"$path"* ]] ||
        e2e_fail "$what: the message does not name $path: $message"
}
expect_refusal "missing folder" "$E2E_DIR/nowhere" "$launcher" "$E2E_DIR/nowhere"
readonlyHome=$E2E_DIR/readonly
mkdir -m 555 "$readonlyHome"
give_player "$readonlyHome"
expect_refusal "read-only home" "$readonlyHome/.local/share/vantorbel" \
    env HOME="$readonlyHome" "$launcher"
[[ -z "$(ls -A "$readonlyHome")" ]] || e2e_fail "left behind in the read-only home: $(ls -A "$readonlyHome")"
for option in --help --version; do
    as_player "$launcher" "$option" >"$E2E_DIR/option.out" 2>&1 || e2e_fail "$option: status $?"
done
grep -q -E '^vantorbel [0-9]+\.[0-9]+\.[0-9]+$' "$E2E_DIR/option.out" ||
    e2e_fail "--version says: $(cat "$E2E_DIR/option.out")"

[[ "$(installed_sums)" == "$installedBefore" ]] || e2e_fail "the installed tree changed"
changed=$(find "$prefix" -newer "$E2E_DIR/installed")
[[ -z "$changed" ]] || e2e_fail "written into the installed tree: $changed"
echo "PASS"
