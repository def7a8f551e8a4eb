#!/usr/bin/env bash
# The installed game as a player meets it: `cmake --install` into a scratch prefix, then, as the
# unprivileged user nobody with a home of its own, the `vantorbel` command. The first start makes
# the working folder and reaches play, a later start writes nothing, a sprite of the player's own
# gets its mask made in the working folder (the same bytes the build made for the installed
# sprite it copies), a folder given on the command line is played where it lies, and bad input
# ends with status 2 and a message naming the path. The installed tree stays byte for byte as it
# was installed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v setpriv >/dev/null || e2e_fail "setpriv is not installed"
start_xvfb

# The scratch folder is made private; the player must reach the installed tree and its own home.
chmod 755 "$E2E_DIR"
prefix=$E2E_DIR/prefix
cmake --install "$BINARY_DIR" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 ||
    e2e_fail "install failed: $(cat "$E2E_DIR/install.log")"
touch "$E2E_DIR/installed"
launcher=$prefix/games/vantorbel
data=$prefix/share/games/vantorbel
[[ -x "$launcher" ]] || e2e_fail "no launcher at $launcher"
home=$E2E_DIR/home
mkdir "$home"
chown nobody:nogroup "$home"
work=$home/.local/share/vantorbel

desktop-file-validate "$prefix/share/applications/"*.desktop || e2e_fail "installed desktop entry"
bash "$SOURCE_DIR/tests/packaging/metainfo.sh" "$prefix/share/metainfo/"*.metainfo.xml \
    >"$E2E_DIR/metainfo.log" 2>&1 || e2e_fail "installed metainfo: $(cat "$E2E_DIR/metainfo.log")"

installed_sums() { (cd "$prefix" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
installedBefore=$(installed_sums)

# as_player [ENV=VALUE...] COMMAND...: runs it as nobody, with the player's home and the display.
as_player() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy "$@"
}

# play [ARG]: starts the launcher, waits for play, closes the window; sets PLAY_MS, the time from
# the launcher's start to the play caption.
play() {
    local spy line
    spy=$(mktemp "$E2E_DIR/spy.XXXX")
    start_caption_spy "$spy"
    as_player "$launcher" "$@" >"$E2E_DIR/game.out" 2>&1 &
    GAME_PID=$!
    GAME_START_MS=$(e2e_now_ms)
    E2E_PIDS+=("$GAME_PID")
    line=$(wait_for_line "$spy" 'Vantorbel1 \([0-9]+Dot Move\)' 120000) ||
        e2e_fail "no play caption: $(cat "$spy" "$E2E_DIR/game.out")"
    PLAY_MS=$(($(e2e_now_ms) - GAME_START_MS))
    sleep 0.3
    send_close "${line%% *}"
    wait_exit "$GAME_PID" 5000 || e2e_fail "the game did not end after the close"
    ((EXIT_CODE == 0)) || e2e_fail "exit code $EXIT_CODE: $(cat "$E2E_DIR/game.out")"
}

# What a folder holds: every entry with its kind, link target, size and modification time.
listing() { (cd "$1" && find . -printf '%y %p %l %s %T@\n' | sort); }

# --- First start: the working folder is made from the installed data, and the game plays.
play
echo "first start to play: $PLAY_MS ms"
[[ -d "$work" ]] || e2e_fail "no working folder at $work"
[[ -z "$(find "$home" -mindepth 1 -path "$home/.local" -prune -o -print)" ]] ||
    e2e_fail "written into the home outside .local: $(find "$home" -mindepth 1)"
[[ "$(find "$home/.local" -mindepth 1 -maxdepth 2)" == "$home/.local/share"$'\n'"$work" ]] ||
    e2e_fail "more than the working folder under .local: $(find "$home/.local" -maxdepth 2)"
# Every installed file is there, a link into the installed tree, but setup.txt, a copy.
while read -r file; do
    if [[ $file == ./setup.txt ]]; then
        [[ -f "$work/$file" && ! -L "$work/$file" ]] || e2e_fail "setup.txt is not a copy"
        cmp -s "$work/$file" "$data/$file" || e2e_fail "setup.txt differs from the installed one"
    else
        [[ $(readlink "$work/$file") == "$(realpath "$data/$file")" ]] ||
            e2e_fail "$file is not linked to the installed file"
    fi
done < <(cd "$data" && find . -type f)
[[ $(stat -c %U "$work") == nobody ]] || e2e_fail "the working folder does not belong to the player"

# --- A later start writes nothing at all.
before=$(listing "$home")
play
echo "later start to play: $PLAY_MS ms"
[[ "$(listing "$home")" == "$before" ]] || e2e_fail "a later start changed the home folder:
$(diff <(echo "$before") <(listing "$home"))"

# --- A sprite of the player's own, named as an original data folder might name it: it wins over
# the installed one, and its mask is made in the working folder as a file of its own.
as_player rm "$work/bmp/chr01-1.bmp"
as_player cp "$data/bmp/chr13-1.bmp" "$work/bmp/CHR01-1.BMP"
play
[[ ! -e "$work/bmp/chr01-1.bmp" ]] || e2e_fail "the installed sprite came back beside the player's"
mask=$work/bmp/msk/chr01-1-ms.bmp
[[ -f "$mask" && ! -L "$mask" ]] || e2e_fail "no mask of its own for the player's sprite"
cmp -s "$mask" "$data/bmp/msk/chr13-1-ms.bmp" ||
    e2e_fail "the game's mask of chr13-1.bmp differs from the one the build installed"
before=$(listing "$home")
play
[[ "$(listing "$home")" == "$before" ]] || e2e_fail "a start after the player's sprite wrote again"

# --- A folder on the command line, named in capitals as an original data folder may be, is
# played where it lies; the masks the game makes there are the ones the build installed, byte for
# byte.
folder=$E2E_DIR/folder
cp -r "$data" "$folder"
rm "$folder"/bmp/msk/*
(cd "$folder" && find . -depth -mindepth 1 -execdir sh -c 'mv "$1" "$(echo "$1" | tr a-z A-Z)"' \
    sh {} \;)
[[ -f "$folder/BMP/CHR01-1.BMP" && -d "$folder/BMP/MSK" ]] || e2e_fail "the folder is not in capitals"
chown -R nobody:nogroup "$folder"
play "$folder"
diff -r "$data/bmp/msk" "$folder/BMP/MSK" >/dev/null ||
    e2e_fail "the game's masks differ from the installed ones: $(diff -rq "$data/bmp/msk" "$folder/BMP/MSK")"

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
chown nobody:nogroup "$readonlyHome"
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
