#!/usr/bin/env bash
# The window as the desktop sees it: the game's icon is set before any window manager looks,
# F11 and Alt+Enter switch to fullscreen and back to 960 x 540, the menu follows centred, and
# Alt+Enter never reaches the menu as Return.
source "$(dirname "$0")/lib.sh"

SW=1280 SH=720
start_x ${SW}x${SH}x24
start_game

# The icon: 64 x 64 cardinals of ARGB; the middle pixel is the one the committed pixels hold.
icon=$(xprop -id "$WID" -notype -f _NET_WM_ICON 32c _NET_WM_ICON)
case "$icon" in
    "_NET_WM_ICON = 64, 64, "*) ;;
    *) fail "no 64 x 64 _NET_WM_ICON on the window: ${icon:0:80}" ;;
esac
rgba=$(od -An -v -tu1 -j $(((32 * 64 + 32) * 4)) -N4 "$(dirname "$0")/../../packaging/window-icon-64.rgba")
read -r r g b a <<<"$rgba"
want=$(((a << 24) | (r << 16) | (g << 8) | b))
got=$(echo "$icon" | tr -d ' ' | cut -d= -f2 | cut -d, -f$((2 + 32 * 64 + 32 + 1)))
[ "$got" = "$want" ] || fail "the icon's middle pixel is $got, not $want"

start_wm
xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
sleep 0.5

size() { xdotool getwindowgeometry "$WID" | awk '/Geometry/ { print $2 }'; }
wait_size() {  # wait_size WxH: the window takes that size
    has_size() { [ "$(size)" = "$1" ]; }
    wait_for 5 "the window does not take the size $1" has_size "$1"
}
# The menu centred in a frame W wide: "Start" highlighted green at x = W / 2 - 60, y = 240;
# the white title at x = W / 2 - 50, y = 120. Shots of the window alone, wherever it is.
check_menu() {  # check_menu W NAME
    local w=$1 f="$WORK/$2.png"
    menu_centred() {
        local cx start_x title
        import -window "$WID" "$f" || return 1
        start_x=$((w / 2 - 60))
        cx=$(centroid_x "$f" $((start_x - 10)) 238 120 30 0 255 120 40)
        title=$(count_colour "$f" $((w / 2 - 60)) 118 160 40 255 255 255 30)
        [ "$cx" -ge $((start_x + 15)) ] && [ "$cx" -le $((start_x + 45)) ] && [ "$title" -gt 40 ]
    }
    wait_for 5 "$2: no highlighted Start and white title centred in $w" menu_centred
}

wait_size 960x540
check_menu 960 windowed

tap F11
wait_size ${SW}x${SH}
check_menu $SW fullscreen

tap F11
wait_size 960x540
check_menu 960 windowed-again

# Alt+Enter does the same, and the menu never sees it as Return (which would start a run).
tap alt+Return
wait_size ${SW}x${SH}
check_menu $SW alt-enter
tap alt+Return
wait_size 960x540
check_menu 960 alt-enter-back

tap Up
tap Return
wait_exit 10
[ "$EXIT_RC" = "0" ] || fail "Quit ended with status $EXIT_RC"
echo "ok: icon set, F11 and Alt+Enter toggle fullscreen and back, the menu stays centred"
