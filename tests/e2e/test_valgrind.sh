#!/usr/bin/env bash
# The real game under valgrind: start a run, play a few seconds with movement, aim, melee, E and
# SPACE, pause and quit. No memory error anywhere, and nothing "definitely" or "indirectly" lost
# outside the system libraries' known one-time allocations (tests/valgrind.supp).
source "$(dirname "$0")/lib.sh"

SUPP="$(cd "$(dirname "$0")/.." && pwd)/valgrind.supp"
LOG="$WORK/valgrind.log"
# The window frame without the GL path: Mesa's software rasteriser under valgrind is far too slow.
export GAME_WRAPPER="env SDL_FRAMEBUFFER_ACCELERATION=0 valgrind --leak-check=full --show-leak-kinds=definite,indirect
    --errors-for-leak-kinds=definite,indirect --error-exitcode=99 --num-callers=40
    --suppressions=$SUPP --log-file=$LOG"

# until_colour NAME X Y W H R G B MIN: waits up to 60 s (valgrind slows the game down many times,
# more so on a busy machine) for at least MIN pixels of the colour in the region.
until_colour() {
    local name=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 min=$9 n
    for _ in $(seq 120); do
        n=$(count_colour "$(shot "$name")" "$x" "$y" "$w" "$h" "$r" "$g" "$b" 30)
        [ "$n" -gt "$min" ] && return 0
        sleep 0.5
    done
    return 1
}

start_x 960x540x24
WINDOW_WAIT_S=90 start_game
# The menu's green "Start" entry: start-up has finished.
until_colour menu 420 238 120 30 0 255 120 20 || fail "the menu never appeared under valgrind"
tap Return
sleep 2
hold Up 1.5
xdotool keydown d keydown Left; sleep 1.5; xdotool keyup d keyup Left
tap e
tap space
xdotool keydown ctrl keydown Right; sleep 1; xdotool keyup Right keyup ctrl
hold w 1
tap Escape
# The pause overlay's white "PAUSED" proves the keys reached a run under way.
until_colour paused 410 180 220 50 255 255 255 20 || fail "no pause overlay: the run did not take the keys"
tap q
# Waited for here rather than in a $(...) subshell, which cannot collect the game's status.
for _ in $(seq 1200); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game under valgrind did not quit within 120 s"
rc=0
wait "$GAME_PID" || rc=$?
GAME_PID=""
if [ "$rc" != "0" ]; then
    cat "$LOG" >&2 || true
    fail "the game under valgrind ended with status $rc (99: valgrind found errors or leaks)"
fi
grep -q "ERROR SUMMARY: 0 errors" "$LOG" || { cat "$LOG" >&2; fail "valgrind reported errors"; }
for kind in "definitely lost" "indirectly lost"; do
    line=$(grep "$kind:" "$LOG" || true)
    # No line at all means nothing of that kind was left.
    if [ -n "$line" ] && ! echo "$line" | grep -q "$kind: 0 bytes"; then
        cat "$LOG" >&2
        fail "valgrind: $line"
    fi
done
echo "ok: a run played under valgrind with no memory errors and nothing of ours lost"
grep -E "definitely|indirectly|possibly|still reachable|suppressed:" "$LOG" | sed 's/^==[0-9]*== */  /'
