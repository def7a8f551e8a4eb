#!/usr/bin/env bash
# The one-way layering of the game's code, checked on every file:
#   src/game -> src/combat -> src/gfx -> src/host -> src/platform
# A file of a layer (under src/ or its mirror under tests/) includes no header of a layer above its
# own; SDL is included only by the platform, its tests (they plug in SDL's virtual pads) and the
# minimal program the benchmarks measure the game against; a header private to the platform (its
# first line begins with the marker given) is included only by the platform, its tests and the
# benchmarks. The raster core, and its tests under tests/raster, include of the platform only the
# raster core and the rectangle it speaks: nothing of the window.
#
#   layering.sh <source dir> <private header marker>
set -euo pipefail
root=$1
marker=$2
cd "$root"

declare -A rank=([platform]=0 [host]=1 [gfx]=2 [combat]=3 [game]=4)

raster_core=(src/platform/raster.h src/platform/raster.cpp src/platform/raster_core.h
    src/platform/scroll_pair.h src/platform/scroll_pair.cpp)
raster_headers=(platform/raster.h platform/raster_core.h platform/scroll_pair.h
    platform/pixel_rect.h)

is_one_of() {
    local candidate
    for candidate in "${@:2}"; do [[ $1 == "$candidate" ]] && return 0; done
    return 1
}

private=()
for header in src/platform/*.h; do
    IFS= read -r first <"$header" || true
    [[ $first == "$marker"* ]] && private+=("platform/${header#src/platform/}")
done

is_private() {
    is_one_of "$1" "${private[@]}"
}

# The layer a file belongs to, or nothing for the tools, benchmarks, fuzz targets and test support.
layer_of() {
    local part
    IFS=/ read -r top part _ <<<"$1"
    [[ ($top == src || $top == tests) && -n ${rank[$part]+set} ]] && echo "$part"
    return 0
}

faults=0
fault() {
    echo "$1: $2" >&2
    faults=$((faults + 1))
}

while IFS= read -r -d '' file; do
    layer=$(layer_of "$file")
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
            $file != tests/raster/* && $file != bench/* ]]; then
            fault "$where" "$included is private to the platform"
        fi
        if { is_one_of "$file" "${raster_core[@]}" || [[ $file == tests/raster/* ]]; } &&
            [[ $top == platform ]] && ! is_one_of "$included" "${raster_headers[@]}"; then
            fault "$where" "the raster core includes nothing of the platform but itself: $included"
        fi
        if [[ -n $layer && $included == */* && -n ${rank[$top]+set} ]] &&
            ((rank[$top] > rank[$layer])); then
            fault "$where" "$layer includes $included, a header of the $top layer above it"
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" || true)
done < <(find src tests tools bench fuzz -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0)

if ((faults > 0)); then
    echo "$faults include(s) against the layering" >&2
    exit 1
fi
echo "layering holds"
