# Shared helpers of the end-to-end tests: a private X server, the game in it, real key events.
set -euo pipefail

BRAKKA=${1:?usage: $0 path/to/brakka}
WORK=$(mktemp -d /tmp/brakka-e2e.XXXXXX)
XVFB_PID=""
GAME_PID=""
WM_PID=""

cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    [ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null; rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_x [WxHxD]: a private X server on a free display number.
start_x() {
    local geometry=${1:-1280x720x24}
    exec 3> "$WORK/display"
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$WORK/display")"
}

# start_wm: a window manager (openbox) on the private X server, which fullscreen needs.
start_wm() {
    command -v openbox >/dev/null || fail "openbox is not installed"
    openbox --sm-disable >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    fail "the window manager did not start"
}

# start_game: runs the game and waits for its window; sets WID.
start_game() {
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ${GAME_WRAPPER:-} "$BRAKKA" >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
    WID=""
    # WINDOW_WAIT_S: how long start-up may take (longer under valgrind on a busy machine).
    for _ in $(seq $((${WINDOW_WAIT_S:-15} * 10))); do
        # Only once mapped: focusing a window that is not viewable yet fails, and keys go astray.
        WID=$(xdotool search --onlyvisible --name "Brakka" 2>/dev/null | head -n1 || true)
        [ -n "$WID" ] && break
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early: $(cat "$WORK/game.err")"
        sleep 0.1
    done
    [ -n "$WID" ] || fail "no game window appeared"
    xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
    sleep 0.5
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
