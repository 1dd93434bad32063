#!/usr/bin/env bash
# Renders the application icon into the files the build takes as they are, so building needs no
# SVG renderer: the raw pixels the executable embeds as its window icon (64 × 64, 8-bit R G B A
# per pixel, rows top to bottom, no header) and the PNG icons installed for launchers that do not
# read SVG (48, 64, 128 and 256 px). Run this again after changing the SVG and commit the result.
#   scripts/icon.sh           rewrite packaging/window-icon-64.rgba and packaging/icons/*.png
#   scripts/icon.sh --check   fail when a committed file no longer matches the SVG
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
svg="$root/packaging/io.github.brakka.Gloomvault.svg"
out="$root/packaging/window-icon-64.rgba"
size=64
icons="$root/packaging/icons"
icon_sizes=(48 64 128 256)

command -v rsvg-convert >/dev/null || { echo "icon.sh: rsvg-convert missing (librsvg2-bin)" >&2; exit 77; }
command -v convert >/dev/null || { echo "icon.sh: convert missing (imagemagick)" >&2; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rsvg-convert -w "$size" -h "$size" "$svg" -o "$tmp/icon.png"
convert "$tmp/icon.png" -depth 8 "rgba:$tmp/icon.rgba"
[ "$(stat -c %s "$tmp/icon.rgba")" -eq $((size * size * 4)) ] || { echo "icon.sh: unexpected size" >&2; exit 1; }
for n in "${icon_sizes[@]}"; do
    rsvg-convert -w "$n" -h "$n" "$svg" -o "$tmp/${n}x${n}.png"
done

if [ "${1:-}" = "--check" ]; then
    # A renderer of another version may round an edge pixel differently: allow a little.
    diff=$(paste <(od -An -v -tu1 -w1 "$out") <(od -An -v -tu1 -w1 "$tmp/icon.rgba") |
        awk '{ d = $1 - $2; if (d < 0) d = -d; if (d > 8) n++ } END { print n + 0 }')
    [ "$diff" -eq 0 ] || { echo "icon.sh: $out is stale ($diff bytes differ); run scripts/icon.sh" >&2; exit 1; }
    for n in "${icon_sizes[@]}"; do
        f=$icons/${n}x${n}.png
        [ -f "$f" ] || { echo "icon.sh: $f missing; run scripts/icon.sh" >&2; exit 1; }
        [ "$(identify -format %wx%h "$f")" = "${n}x${n}" ] || { echo "icon.sh: $f is not ${n}x${n}" >&2; exit 1; }
        px=$(compare -metric AE -fuzz 4% "$f" "$tmp/${n}x${n}.png" null: 2>&1 || true)
        [ "${px%% *}" = 0 ] || { echo "icon.sh: $f is stale ($px pixels differ); run scripts/icon.sh" >&2; exit 1; }
    done
    echo "ok: the window icon and the launcher icons match the SVG"
else
    cp "$tmp/icon.rgba" "$out"
    mkdir -p "$icons"
    # Without the time and tool chunks, so the same SVG gives the same files.
    for n in "${icon_sizes[@]}"; do
        convert "$tmp/${n}x${n}.png" -strip -define png:exclude-chunks=date,time "PNG32:$icons/${n}x${n}.png"
    done
fi
