#!/usr/bin/env bash
# The one-way layering of the game's code, checked on every file:
#   src/game -> src/combat -> src/gfx -> src/host -> src/platform
# and inside the platform, its parts (a folder each):
#   audio -> window -> display -> player -> raster -> system
# A file of a layer or part (under src/ or its mirror under tests/) includes no header of a layer
# or part above its own; SDL is included only by the platform, its tests (they plug in SDL's
# virtual pads) and the minimal program the benchmarks measure the game against; a header private
# to the platform (its first line begins with the marker given) is included only by the platform,
# its tests and the benchmarks.
#
#   layering.sh <source dir> <private header marker>
set -euo pipefail
root=$1
marker=$2
cd "$root"

declare -A rank=([platform]=0 [host]=1 [gfx]=2 [combat]=3 [game]=4)
declare -A partRank=([system]=0 [raster]=1 [player]=2 [display]=3 [window]=4 [audio]=5)

private=()
for header in src/platform/*/*.h; do
    IFS= read -r first <"$header" || true
    [[ $first == "$marker"* ]] && private+=("${header#src/}")
done

is_private() {
    local candidate
    for candidate in "${private[@]}"; do [[ $1 == "$candidate" ]] && return 0; done
    return 1
}

# The layer a file belongs to, or nothing for the tools, benchmarks, fuzz targets and test support.
layer_of() {
    local part
    IFS=/ read -r top part _ <<<"$1"
    [[ ($top == src || $top == tests) && -n ${rank[$part]+set} ]] && echo "$part"
    return 0
}

# The part of the platform a file or an include path (platform/<part>/...) belongs to, if any.
part_of() {
    local top layer part
    IFS=/ read -r top layer part _ <<<"$1"
    if [[ $top == platform ]]; then
        part=$layer
    elif [[ ! ($top == src || $top == tests) || $layer != platform ]]; then
        return 0
    fi
    [[ -n ${partRank[$part]+set} ]] && echo "$part"
    return 0
}

faults=0
fault() {
    echo "$1: $2" >&2
    faults=$((faults + 1))
}

# Every platform file lies in a part's folder.
while IFS= read -r -d '' file; do
    [[ -n $(part_of "$file") ]] || fault "$file" "a file of the platform outside its parts' folders"
done < <(find src/platform -mindepth 1 -type f ! -name CMakeLists.txt -print0)

while IFS= read -r -d '' file; do
    layer=$(layer_of "$file")
    part=$(part_of "$file")
    while IFS= read -r line; do
        [[ $line =~ ^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]*) ]] || continue
        number=${BASH_REMATCH[1]}
        included=${BASH_REMATCH[2]}
        # A path that climbs out of its folder names the layer it lands in.
        while [[ $included == ../* || $included == ./* ]]; do included=${included#*/}; done
        top=${included%%/*}
        where="$file:$number"
        if [[ $included == SDL* ]] && [[ $file != src/platform/* && $file != tests/platform/* &&
            $file != bench/minimal/* ]]; then
            fault "$where" "SDL is included only inside the platform: $included"
        fi
        if is_private "$included" && [[ $file != src/platform/* && $file != tests/platform/* &&
            $file != bench/* ]]; then
            fault "$where" "$included is private to the platform"
        fi
        if [[ -n $layer && $included == */* && -n ${rank[$top]+set} ]] &&
            ((rank[$top] > rank[$layer])); then
            fault "$where" "$layer includes $included, a header of the $top layer above it"
        fi
        includedPart=$(part_of "$included")
        if [[ -n $part && -n $includedPart ]] && ((partRank[$includedPart] > partRank[$part])); then
            fault "$where" "the platform's $part includes $included, of the $includedPart above it"
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" || true)
done < <(find src tests tools bench fuzz -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0)

if ((faults > 0)); then
    echo "$faults include(s) against the layering" >&2
    exit 1
fi
echo "layering holds"
