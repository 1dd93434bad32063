#!/usr/bin/env bash
# A run as a player starts it: the cyan "@" at (480, 460), W/A/S/D move it, a held arrow key
# fires yellow bullets, and wave 1's letters appear in the band y 40–200.
source "$(dirname "$0")/lib.sh"

CYAN="0 255 255"
start_x 960x540x24
start_game
tap Return

# The glyph is drawn at (x - 6, y - 9): look in a small box around (480, 460).
wait_colour 5 start 468 445 30 32 $CYAN 40 10
s1=$SHOT
# Letters in the upper band, right of the HUD's left column.
letters=$(convert "$s1" -crop 640x150+300+60 +repage -fuzz 12% -fill black -opaque black -format "%[fx:mean>0.0005?1:0]" info:)
[ "$letters" = "1" ] || fail "no enemies drawn in the band y 40-200"

# Hold D for about a second: the player walks right (5 px per frame). A hit makes the "@" blink
# (shown 0.1 s of every 0.2 s), so a few shots, 0.07 s apart.
hold d 0.8
moved_right() {
    s2=$(shot moved)
    left=$(count_colour "$s2" 468 445 30 32 $CYAN 40)
    right=$(count_colour "$s2" 560 445 400 32 $CYAN 40)
    SEEN="left=$left right=$right"
    [ "$left" -lt 5 ] && [ "$right" -gt 10 ]
}
wait_for 3 "D did not move the player right" moved_right

# Hold Up: the pistol fires yellow bullets upward from the player. Wave 1's chasers can stand in
# the player's column and swallow bullets a short way up, so look just above the "@" (where a new
# bullet always is, one every 10 frames at 9.2 px a frame) in several shots, and check that the
# HUD's ammo count changed.
px=$(centroid_x "$s2" 0 440 960 40 $CYAN 40)
col=$((px - 8 < 0 ? 0 : px - 8))
xdotool keydown Up
fired_up() {
    s3=$(shot firing)
    local rows
    rows=$(rows_with_colour "$s3" "$col" 330 16 120 255 255 0 30)
    SEEN="$rows rows"
    [ "$rows" -ge 3 ]
}
wait_for 3 "holding Up fired no yellow bullet just above x=$px" fired_up
xdotool keyup Up
# The "Weapon: PISTOL  Ammo: …" line of the HUD.
changed=$(compare -metric AE "$s2[330x20+10+156]" "$s3[330x20+10+156]" null: 2>&1 || true)
[ "${changed%% *}" != "0" ] || fail "holding Up did not change the ammo count in the HUD"

tap Escape
sleep 0.3
tap q
wait_exit 10
[ "$EXIT_RC" = "0" ] || fail "quitting from the pause overlay ended with status $EXIT_RC"
echo "ok: start, move, fire, pause and quit"
