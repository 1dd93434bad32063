#!/usr/bin/env bash
# The real game under valgrind: start a run, play a few seconds with movement, aim, melee, E and
# SPACE, pause and quit. No memory error anywhere, and nothing "definitely" or "indirectly" lost
# outside the system libraries' known one-time allocations (tests/valgrind.supp).
source "$(dirname "$0")/lib.sh"

SUPP="$(cd "$(dirname "$0")/.." && pwd)/valgrind.supp"
LOG="$WORK/valgrind.log"
# The window frame without the GL path: Mesa's software rasteriser under valgrind is far too slow.
# --vgdb=yes: a failure can read every thread's backtrace through valgrind's gdbserver.
export GAME_WRAPPER="env SDL_FRAMEBUFFER_ACCELERATION=0 valgrind --vgdb=yes --leak-check=full --show-leak-kinds=definite,indirect
    --errors-for-leak-kinds=definite,indirect --error-exitcode=99 --num-callers=40
    --suppressions=$SUPP --log-file=$LOG"

start_x 960x540x24
# Start-up ends on the menu drawn; valgrind slows the game down many times.
WINDOW_WAIT_S=90 start_game
tap Return
# The cyan "@" at (480, 460): the run has begun and takes keys.
wait_colour 60 run 468 445 30 32 0 255 255 40 10
hold Up 1.5
xdotool keydown d keydown Left; sleep 1.5; xdotool keyup d keyup Left
tap e
tap space
xdotool keydown ctrl keydown Right; sleep 1; xdotool keyup Right keyup ctrl
hold w 1
tap Escape
# The pause overlay's white "PAUSED" proves the keys reached a run under way.
wait_colour 60 paused 410 180 220 50 255 255 255 30 20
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
findings=$(valgrind_findings "$LOG")
[ -z "$findings" ] || fail "valgrind: $findings"
echo "ok: a run played under valgrind with no memory errors and nothing of ours lost"
grep -E "definitely|indirectly|possibly|still reachable|suppressed:" "$LOG" | sed 's/^==[0-9]*== */  /'
