#!/usr/bin/env bash
# Renders the application icon into the raw pixels the executable embeds as its window icon:
# 64 × 64, 8-bit R G B A per pixel, rows top to bottom, no header. The build needs no SVG
# renderer this way; run this again after changing the SVG and commit the result.
#   scripts/icon.sh           rewrite packaging/window-icon-64.rgba
#   scripts/icon.sh --check   fail when the committed file no longer matches the SVG
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
svg="$root/packaging/io.github.brakka.Gloomvault.svg"
out="$root/packaging/window-icon-64.rgba"
size=64

command -v rsvg-convert >/dev/null || { echo "icon.sh: rsvg-convert missing (librsvg2-bin)" >&2; exit 77; }
command -v convert >/dev/null || { echo "icon.sh: convert missing (imagemagick)" >&2; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rsvg-convert -w "$size" -h "$size" "$svg" -o "$tmp/icon.png"
convert "$tmp/icon.png" -depth 8 "rgba:$tmp/icon.rgba"
[ "$(stat -c %s "$tmp/icon.rgba")" -eq $((size * size * 4)) ] || { echo "icon.sh: unexpected size" >&2; exit 1; }

if [ "${1:-}" = "--check" ]; then
    # A renderer of another version may round an edge pixel differently: allow a little.
    diff=$(paste <(od -An -v -tu1 -w1 "$out") <(od -An -v -tu1 -w1 "$tmp/icon.rgba") |
        awk '{ d = $1 - $2; if (d < 0) d = -d; if (d > 8) n++ } END { print n + 0 }')
    [ "$diff" -eq 0 ] || { echo "icon.sh: $out is stale ($diff bytes differ); run scripts/icon.sh" >&2; exit 1; }
    echo "ok: the window icon matches the SVG"
else
    cp "$tmp/icon.rgba" "$out"
fi
