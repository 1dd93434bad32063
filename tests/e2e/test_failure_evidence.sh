#!/usr/bin/env bash
# The harness itself: a game that stops responding (SIGSTOP from a wrapper, shortly after it
# starts) makes an end-to-end test fail well within its time, printing every thread's
# backtrace and the logs, keeping them, and leaving no process behind.
source "$(dirname "$0")/lib.sh"

# The wrapper execs the game, so the pid it writes and stops is the game's own.
cat >"$WORK/stopper" <<'WRAPPER'
#!/bin/sh
echo $$ >"$STOPPED_PID_FILE"
(sleep 0.5; kill -STOP $$) &
exec "$@"
WRAPPER
chmod +x "$WORK/stopper"

rc=0
STOPPED_PID_FILE="$WORK/game.pid" GAME_WRAPPER="$WORK/stopper" WINDOW_WAIT_S=5 E2E_EVIDENCE_DIR="$WORK/evidence" \
    timeout 150 bash "$(dirname "$0")/test_menu_quit.sh" "$BRAKKA" >"$WORK/inner.out" 2>&1 || rc=$?
[ "$rc" != "0" ] || fail "the test passed with its game stopped"
[ "$rc" != "124" ] || fail "the test with its game stopped did not end within 150 s: $(tail -n 30 "$WORK/inner.out")"
out=$(cat "$WORK/inner.out")
expect() {  # expect WHAT TEXT: the failing test's output holds TEXT
    grep -qF -- "$2" <<<"$out" || fail "no $1 (\"$2\") in the failing test's output:
$out"
}
expect "failure line" "FAIL: "
expect "note of the stopped game" "the game: running: T (stopped)"
expect "backtrace section" "---- every thread's backtrace"
expect "game thread" '"brakka"'
expect "frame" "#0 "
expect "game stderr section" "---- the game's stderr"
expect "Xvfb log section" "---- Xvfb's log"
expect "window tree" "Root window id"
expect "kept directory" "the evidence is kept in $WORK/evidence/test_menu_quit-"

kept=$(ls -d "$WORK"/evidence/test_menu_quit-*)
for f in root.png xwininfo.txt backtraces.txt game.err game.out xvfb.log; do
    [ -e "$kept/$f" ] || fail "$f not kept in $kept: $(ls "$kept")"
done
[ "$(identify -format %w "$kept/root.png")" = "960" ] || fail "the kept screenshot is not of the 960 wide screen"

pid=$(cat "$WORK/game.pid")
! kill -0 "$pid" 2>/dev/null || fail "the stopped game ($pid) was left running"
echo "ok: a stopped game fails its test with status $rc, backtraces and logs printed and kept"
