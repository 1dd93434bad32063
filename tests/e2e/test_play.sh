#!/usr/bin/env bash
# A run as a player starts it: the cyan "@" at (480, 460), W/A/S/D move it, a held arrow key
# fires yellow bullets, and wave 1's letters appear in the band y 40–200.
source "$(dirname "$0")/lib.sh"

CYAN="0 255 255"
start_x 960x540x24
start_game
tap Return
sleep 0.4

s1=$(shot start)
# The glyph is drawn at (x - 6, y - 9): look in a small box around (480, 460).
n=$(count_colour "$s1" 468 445 30 32 $CYAN 40)
[ "$n" -gt 10 ] || fail "no cyan @ at (480, 460) after Start ($n pixels)"
# Letters in the upper band, right of the HUD's left column.
letters=$(convert "$s1" -crop 640x150+300+60 +repage -fuzz 12% -fill black -opaque black -format "%[fx:mean>0.0005?1:0]" info:)
[ "$letters" = "1" ] || fail "no enemies drawn in the band y 40-200"

# Hold D for about a second: the player walks right (5 px per frame).
hold d 0.8
s2=$(shot moved)
left=$(count_colour "$s2" 468 445 30 32 $CYAN 40)
right=$(count_colour "$s2" 560 445 400 32 $CYAN 40)
[ "$left" -lt 5 ] && [ "$right" -gt 10 ] || fail "D did not move the player right (left=$left right=$right)"

# Hold Up: the pistol fires yellow bullets upward from the player.
xdotool keydown Up
sleep 0.5
s3=$(shot firing)
xdotool keyup Up
# Bullets fly straight up the player's column, one every 10 frames: several separate dots.
px=$(centroid_x "$s2" 0 440 960 40 $CYAN 40)
col=$((px - 8 < 0 ? 0 : px - 8))
rows=$(rows_with_colour "$s3" "$col" 0 16 440 255 255 0 30)
[ "$rows" -ge 6 ] || fail "holding Up fired no yellow bullets above x=$px ($rows rows)"

tap Escape
sleep 0.3
tap q
wait_exit 10
[ "$EXIT_RC" = "0" ] || fail "quitting from the pause overlay ended with status $EXIT_RC"
echo "ok: start, move, fire, pause and quit"
