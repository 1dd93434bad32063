# Shared helpers of the end-to-end tests: a private X server, the game in it, real key events.
# Every wait ends on what it waits for (a window mapped, a colour on screen) or fails; a failure
# prints its evidence and keeps it under the build directory (see diagnose).
set -euo pipefail

BRAKKA=${1:?usage: $0 path/to/brakka}
TEST_NAME=$(basename "$0" .sh)
# Where a failing test keeps its evidence; the build directory unless the caller says otherwise.
E2E_EVIDENCE_DIR=${E2E_EVIDENCE_DIR:-$(cd "$(dirname "$BRAKKA")" && pwd)/e2e-failures}
WORK=$(mktemp -d /tmp/brakka-e2e.XXXXXX)
XVFB_PID=""
GAME_PID=""
WM_PID=""
DIAGNOSED=""

# stop_process PID: TERM (and CONT, for a stopped one), then KILL if it lingers; collects it.
stop_process() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || true
    kill -CONT "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# backtraces: every thread of the running game, through valgrind's gdbserver when the game runs
# under valgrind (its own threads are invisible to a plain gdb), gdb -p otherwise.
backtraces() {
    local exe
    exe=$(readlink "/proc/$GAME_PID/exe" 2>/dev/null || true)
    case "$exe" in
        *valgrind* | *memcheck*)
            echo "(valgrind's gdbserver, pid $GAME_PID)"
            timeout 90 gdb -q -batch -nx -ex "set pagination off" -ex "target remote | vgdb --pid=$GAME_PID" \
                -ex "info threads" -ex "thread apply all bt" "$BRAKKA" 2>&1
            ;;
        *)
            echo "(gdb -p $GAME_PID: $exe)"
            timeout 60 gdb -q -batch -nx -p "$GAME_PID" -ex "set pagination off" -ex "info threads" \
                -ex "thread apply all bt" 2>&1
            ;;
    esac
}

# section TITLE FILE [LINES]: a kept file on stderr, the last LINES lines of it when given.
section() {
    echo "---- $1 ($2)"
    if [ ! -e "$2" ]; then
        echo "(none)"
    elif [ ! -s "$2" ]; then
        echo "(empty)"
    elif [ -n "${3:-}" ]; then
        tail -n "$3" "$2"
    else
        cat "$2"
    fi
}

# diagnose: what the X server holds, a shot of it, the game's threads if it still runs, and every
# log; kept in one directory under the build directory and printed. Runs once, on any failure.
diagnose() {
    [ -z "$DIAGNOSED" ] || return 0
    DIAGNOSED=1
    set +e
    local keep game_state="not started"
    keep="$E2E_EVIDENCE_DIR/$TEST_NAME-$(date +%Y%m%d-%H%M%S)-$$"
    mkdir -p "$keep"
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        timeout 20 xwininfo -root -tree >"$keep/xwininfo.txt" 2>&1
        timeout 20 import -window root "$keep/root.png" >/dev/null 2>&1
    else
        echo "no X server running" >"$keep/xwininfo.txt"
    fi
    if [ -n "$GAME_PID" ]; then
        if kill -0 "$GAME_PID" 2>/dev/null; then
            game_state="running: $(grep -E '^State:' "/proc/$GAME_PID/status" 2>/dev/null | cut -f2)"
            backtraces >"$keep/backtraces.txt" 2>&1
        else
            game_state="exited"
        fi
    fi
    cp "$WORK"/*.log "$WORK"/*.out "$WORK"/*.err "$WORK"/*.png "$keep"/ 2>/dev/null
    {
        echo "==== $TEST_NAME failed; the evidence is kept in $keep"
        echo "---- the game: $game_state"
        section "the game's stderr" "$keep/game.err" 100
        section "the game's stdout" "$keep/game.out" 50
        section "Xvfb's log" "$keep/xvfb.log" 50
        [ -e "$keep/wm.log" ] && section "the window manager's log" "$keep/wm.log" 30
        [ -e "$keep/valgrind.log" ] && section "valgrind's log" "$keep/valgrind.log" 150
        section "xwininfo -root -tree" "$keep/xwininfo.txt"
        [ -e "$keep/backtraces.txt" ] && section "every thread's backtrace" "$keep/backtraces.txt"
        echo "---- the screen: $keep/root.png; the test's own shots: $(cd "$keep" && ls ./*.png 2>/dev/null | grep -v '^./root.png$' | tr '\n' ' ')"
        echo "===="
    } >&2
    set -e
}

# A test's own clean-up (its own servers, recorders): functions named here run at exit, after
# the evidence of a failure is kept.
EXIT_HOOKS=()
on_exit() {
    local rc=$? hook
    [ "$rc" -eq 0 ] || diagnose
    for hook in "${EXIT_HOOKS[@]}"; do "$hook" || true; done
    stop_process "$GAME_PID"
    stop_process "$WM_PID"
    stop_process "$XVFB_PID"
    [ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null
    rm -rf "$WORK"
    exit "$rc"
}
trap on_exit EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; fails naming WHAT after
# SECONDS, or at once when the game it waits on has ended. COMMAND may put what it last saw in
# SEEN for the failure message.
SEEN=""
wait_for() {
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    SEEN=""
    while true; do
        "$@" && return 0
        if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
            fail "$what: the game ended while waiting${SEEN:+ (last seen: $SEEN)}"
        fi
        [ "$SECONDS" -lt "$end" ] || fail "$what: not within $limit s${SEEN:+ (last seen: $SEEN)}"
        sleep 0.1
    done
}

# start_x [WxHxD]: a private X server on a free display number. -noreset: otherwise the last
# client leaving (a polling xdotool) resets the server, and a game connecting just then is
# refused.
start_x() {
    local geometry=${1:-1280x720x24}
    exec 3>"$WORK/display"
    Xvfb -displayfd 3 -noreset -screen 0 "$geometry" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 3>&-
    x_ready() {
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb exited: $(cat "$WORK/xvfb.log")"
        [ -s "$WORK/display" ]
    }
    wait_for 20 "Xvfb did not report its display" x_ready
    export DISPLAY=":$(head -n1 "$WORK/display")"
}

# start_wm: a window manager (openbox) on the private X server, which fullscreen needs.
start_wm() {
    command -v openbox >/dev/null || fail "openbox is not installed"
    openbox --sm-disable >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
    wait_for 10 "the window manager did not start" wm_ready
}

# start_game: runs the game and waits for its window mapped and the menu drawn in it (the
# highlighted green "Start"); sets WID.
start_game() {
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ${GAME_WRAPPER:-} "$BRAKKA" >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
    WID=""
    # Only once mapped: focusing a window that is not viewable yet fails, and keys go astray.
    window_mapped() {
        WID=$(xdotool search --onlyvisible --name "Brakka" 2>/dev/null | head -n1 || true)
        [ -n "$WID" ]
    }
    # WINDOW_WAIT_S: how long start-up may take (longer under valgrind on a busy machine).
    wait_for "${WINDOW_WAIT_S:-15}" "no game window appeared" window_mapped
    xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
    # MENU_SPOT: where the highlighted "Start" shows in the window (x y w h; zoomed, it moves).
    menu_drawn() {
        import -window "$WID" "$WORK/first-menu.png" 2>/dev/null &&
            [ "$(count_colour "$WORK/first-menu.png" ${MENU_SPOT:-420 238 120 30} 0 255 120 40)" -gt 20 ]
    }
    wait_for "${WINDOW_WAIT_S:-15}" "the window shows no menu" menu_drawn
}

tap() { xdotool key --delay 80 "$@"; sleep 0.15; }
hold() {  # hold KEY SECONDS
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

shot() {  # shot NAME: a screenshot of the whole screen; prints its path
    local f="$WORK/$1.png"
    import -window root "$f"
    echo "$f"
}

# count_colour FILE X Y W H R G B TOL: pixels of the region within TOL of the colour.
count_colour() {
    local f=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 tol=$9
    convert "$f" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- |
        awk -v r="$r" -v g="$g" -v b="$b" -v t="$tol" -F'[(),]' 'NR > 1 {
            dr = $3 - r; dg = $4 - g; db = $5 - b
            if (dr < 0) dr = -dr; if (dg < 0) dg = -dg; if (db < 0) db = -db
            if (dr <= t && dg <= t && db <= t) n++ } END { print n + 0 }'
}

# wait_exit SECONDS: waits for the game to end and sets EXIT_RC to its status ("timeout" when
# it is still running). Call it in this shell, not in $(...): only the shell that started the
# game can collect its status.
EXIT_RC=""
wait_exit() {
    local limit=$1
    EXIT_RC="timeout"
    for _ in $(seq $((limit * 10))); do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            EXIT_RC=0
            wait "$GAME_PID" || EXIT_RC=$?
            GAME_PID=""
            return 0
        fi
        sleep 0.1
    done
}

# centroid_x FILE X Y W H R G B TOL: mean x of the matching pixels of the region (-1 when none).
centroid_x() {
    local f=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 tol=$9
    convert "$f" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- |
        awk -v ox="$x" -v r="$r" -v g="$g" -v b="$b" -v t="$tol" -F'[(),:]' 'NR > 1 {
            dr = $4 - r; dg = $5 - g; db = $6 - b
            if (dr < 0) dr = -dr; if (dg < 0) dg = -dg; if (db < 0) db = -db
            if (dr <= t && dg <= t && db <= t) { n++; sx += $1 } } END { if (n) printf "%d\n", ox + sx / n; else print -1 }'
}

# rows_with_colour FILE X Y W H R G B TOL: how many distinct rows of the region hold the colour.
rows_with_colour() {
    local f=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 tol=$9
    convert "$f" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- |
        awk -v r="$r" -v g="$g" -v b="$b" -v t="$tol" -F'[(),:]' 'NR > 1 {
            dr = $4 - r; dg = $5 - g; db = $6 - b
            if (dr < 0) dr = -dr; if (dg < 0) dg = -dg; if (db < 0) db = -db
            if (dr <= t && dg <= t && db <= t) seen[$2] = 1 } END { n = 0; for (k in seen) n++; print n }'
}

# wait_colour SECONDS NAME X Y W H R G B TOL MIN: screenshots until more than MIN pixels of the
# region are within TOL of the colour; sets SHOT to the last one and COUNT to its pixels.
SHOT=""
COUNT=0
wait_colour() {
    local limit=$1 name=$2
    shift 2
    local args=("$@")
    colour_seen() {
        SHOT=$(shot "$name")
        COUNT=$(count_colour "$SHOT" "${args[@]:0:8}")
        SEEN="$COUNT pixels in $SHOT"
        [ "$COUNT" -gt "${args[8]}" ]
    }
    wait_for "$limit" "$name: no more than ${args[8]} pixels of (${args[*]:4:3}) in ${args[2]}x${args[3]}+${args[0]}+${args[1]}" colour_seen
}

# valgrind_findings LOG: the summary lines of every process in a valgrind log (the game and any
# child it forks) that report errors or memory definitely or indirectly lost; empty when clean.
# No pipe into grep -q here: under pipefail its early exit can fail the writer and hide a match.
valgrind_findings() {
    grep -E "ERROR SUMMARY: [0-9,]+ errors|(definitely|indirectly) lost: [0-9,]+ bytes" "$1" |
        grep -vE "ERROR SUMMARY: 0 errors|lost: 0 bytes" || true
}
