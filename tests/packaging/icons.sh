#!/usr/bin/env bash
# The installed icons are the program's own 32 x 32 icon pixels, scaled without mixing colours:
# the 32-pixel icon decodes to exactly those pixels, the larger ones to each pixel repeated as a
# block, and the smaller ones to pixels the icon has, at the sizes their folders name.
#
#   icons.sh <binary dir>
set -euo pipefail
icons=$1/packaging/icons
original=$1/packaging/icon.pam
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The pixels of a PAM as one line of hexadecimal RGBA per pixel.
pixels() {
    local offset
    offset=$(grep -a -b -m1 '^ENDHDR$' "$1" | cut -d: -f1)
    tail -c +$((offset + 8)) "$1" | od -An -v -tx1 -w4
}

for size in 16 32 48 64 128 256; do
    png=$icons/$size.png
    pngtopam -alphapam "$png" >"$scratch/$size.pam" || fail "$png does not decode"
    header=$(head -n 4 "$scratch/$size.pam" | tail -n 3 | tr "\n" " ")
    [[ $header == *"WIDTH $size HEIGHT $size DEPTH 4"* ]] || fail "$png: $header"
    if ((size % 32 == 0)); then
        pamenlarge $((size / 32)) "$original" >"$scratch/expected.pam"
        cmp -s <(pixels "$scratch/expected.pam") <(pixels "$scratch/$size.pam") ||
            fail "$png is not the icon with each pixel repeated $((size / 32)) times"
    fi
    if ((size % 32 != 0)); then
        unknown=$(comm -13 <(pixels "$original" | sort -u) \
            <(pixels "$scratch/$size.pam" | sort -u) | head -n 3)
        [[ -z "$unknown" ]] || fail "$png has colours the icon does not have: $unknown"
    fi
done
echo "PASS"
