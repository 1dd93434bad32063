#!/usr/bin/env bash
# The title menu as a player sees it, and "Quit" ending the program with status 0.
source "$(dirname "$0")/lib.sh"

start_x 960x540x24
start_game

menu=$(shot menu)
# The highlighted "Start" entry is green at (w // 2 - 60, 240).
green=$(count_colour "$menu" 420 238 120 30 0 255 120 40)
[ "$green" -gt 20 ] || fail "no highlighted Start entry in the menu ($green green pixels)"
white=$(count_colour "$menu" 430 118 160 40 255 255 255 30)
[ "$white" -gt 40 ] || fail "no white title near the top ($white pixels)"

# Up on "Start" highlights "Quit" (y 240 + 36 * 4); Return then quits.
tap Up
quit_highlighted() {
    local menu2
    menu2=$(shot menu-quit)
    [ "$(count_colour "$menu2" 420 382 120 30 0 255 120 40)" -gt 10 ] &&
        [ "$(count_colour "$menu2" 420 238 120 30 0 255 120 40)" -eq 0 ]
}
wait_for 5 "Up did not move the highlight to Quit" quit_highlighted

tap Return
wait_exit 10
[ "$EXIT_RC" = "0" ] || fail "Quit ended with status $EXIT_RC"
echo "ok: menu drawn, Up highlights Quit, Quit exits 0"
