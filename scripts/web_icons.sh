#!/usr/bin/env bash
# Renders the application icon into the web page's icons: 192 and 512 px, and a 512 px "maskable"
# one whose picture keeps to the middle 80 % on black, where a phone's mask never cuts. The build
# needs no SVG renderer this way; run this again after changing the SVG and commit the result.
#   scripts/web_icons.sh           rewrite src/platform/web/icons/*.png
#   scripts/web_icons.sh --check   fail when a committed icon no longer matches the SVG
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
svg="$root/packaging/io.github.brakka.Gloomvault.svg"
dir="$root/src/platform/web/icons"

command -v rsvg-convert >/dev/null || { echo "web_icons.sh: rsvg-convert missing (librsvg2-bin)" >&2; exit 77; }
command -v convert >/dev/null || { echo "web_icons.sh: convert missing (imagemagick)" >&2; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rsvg-convert -w 192 -h 192 "$svg" -o "$tmp/icon-192.png"
rsvg-convert -w 512 -h 512 "$svg" -o "$tmp/icon-512.png"
rsvg-convert -w 400 -h 400 "$svg" -o "$tmp/inner.png"
convert -size 512x512 xc:black "$tmp/inner.png" -gravity center -composite -alpha off -depth 8 "$tmp/icon-maskable-512.png"

if [ "${1:-}" = "--check" ]; then
    for f in icon-192 icon-512 icon-maskable-512; do
        [ -f "$dir/$f.png" ] || { echo "web_icons.sh: $dir/$f.png missing; run scripts/web_icons.sh" >&2; exit 1; }
        # A renderer of another version may round an edge pixel differently: allow a little.
        n=$(compare -metric AE -fuzz 4% "$dir/$f.png" "$tmp/$f.png" null: 2>&1 || true)
        [ "${n%% *}" = 0 ] || { echo "web_icons.sh: $dir/$f.png is stale ($n pixels differ); run scripts/web_icons.sh" >&2; exit 1; }
    done
    echo "ok: the web icons match the SVG"
else
    mkdir -p "$dir"
    # Without the time and tool chunks, so the same SVG gives the same files.
    for f in icon-192 icon-512 icon-maskable-512; do
        convert "$tmp/$f.png" -strip -define png:exclude-chunks=date,time "$dir/$f.png"
    done
fi
