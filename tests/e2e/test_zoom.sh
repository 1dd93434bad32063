#!/usr/bin/env bash
# The zoom as a player meets it: BRAKKA_SCALE=2 opens the designed frame in 2 x 2 blocks, the
# Ctrl zoom keys change the scale in the same window, and a bad BRAKKA_SCALE says so once.
source "$(dirname "$0")/lib.sh"

start_x 1920x1080x24
BRAKKA_SCALE=x start_game
lines=$(grep -c "BRAKKA_SCALE" "$WORK/game.err" || true)
[ "$lines" = "1" ] || fail "a bad BRAKKA_SCALE gave $lines lines on stderr: $(cat "$WORK/game.err")"
tap Up
tap Return
wait_exit 10
[ "$EXIT_RC" = "0" ] || fail "Quit ended with status $EXIT_RC"

# The highlighted "Start" entry is green at (w // 2 - 60, 240) of the frame.
start_green() {  # start_green SHOT SCALE FRAME_W: green pixels where Start is at that scale
    local s=$2 fw=$3
    count_colour "$1" $(((fw / 2 - 60) * s)) $((238 * s)) $((120 * s)) $((30 * s)) 0 255 120 40
}

BRAKKA_SCALE=2 MENU_SPOT="840 476 240 60" start_game
[ "$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ { print $2 }')" = "1920x1080" ] ||
    fail "BRAKKA_SCALE=2 did not open a 1920 x 1080 window"
s2=$(shot zoom2)
[ "$(start_green "$s2" 2 960)" -gt 80 ] || fail "no Start entry in 2 x 2 blocks at zoom 2"

tap ctrl+minus
s1=$(shot zoom1)
[ "$(start_green "$s1" 1 1920)" -gt 20 ] || fail "Ctrl+minus did not give a 1920 x 1080 frame"
[ "$(start_green "$s1" 2 960)" -eq 0 ] || fail "the zoom-2 menu is still shown after Ctrl+minus"

tap ctrl+equal
s3=$(shot zoom2-again)
[ "$(start_green "$s3" 2 960)" -gt 80 ] || fail "Ctrl+= did not zoom back in"

tap ctrl+minus
tap ctrl+0
s4=$(shot zoom-start)
[ "$(start_green "$s4" 2 960)" -gt 80 ] || fail "Ctrl+0 did not go back to the start-up zoom"

tap Up
tap Return
wait_exit 10
[ "$EXIT_RC" = "0" ] || fail "Quit ended with status $EXIT_RC"
echo "ok: zoom 2 at start, Ctrl+minus, Ctrl+= and Ctrl+0 change it, a bad BRAKKA_SCALE is one line"
