#!/usr/bin/env bash
# With no display to reach, the game says so on one line and exits 1 instead of playing on with
# no window; a driver that shows nothing still runs when the user names it.
source "$(dirname "$0")/lib.sh"

# No Wayland compositor can be found either: its socket would be in this empty directory.
mkdir -m 700 "$WORK/xdg"

# A display number with no X server behind it.
free_display() {
    local n
    for n in $(seq 200 400); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        grep -q "X11-unix/X$n\$" /proc/net/unix && continue
        echo ":$n"
        return 0
    done
    fail "no free display number"
}
NO_SERVER=$(free_display)

# launch NAME VAR=VALUE...: the game with DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER unset
# but for what is given; sets GAME_PID, its output in $WORK/NAME.err and .out.
launch() {
    local name=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$WORK/xdg" SDL_AUDIODRIVER=dummy "$@" \
        "$BRAKKA" >"$WORK/$name.out" 2>"$WORK/$name.err" &
    GAME_PID=$!
}

# expect_exit NAME TEXT VAR=VALUE...: exits 1 before any frame (well within 5 s, not playing on
# unseen), with exactly one line on stderr, which holds TEXT.
expect_exit() {
    local name=$1 text=$2
    shift 2
    local start rc=0 ms
    start=$(date +%s%N)
    launch "$name" "$@"
    wait_exit 5
    ms=$((($(date +%s%N) - start) / 1000000))
    [ "$EXIT_RC" != "timeout" ] || fail "$name: still running after 5 s: $(cat "$WORK/$name.err")"
    [ "$EXIT_RC" = "1" ] || fail "$name: exit status $EXIT_RC, not 1: $(cat "$WORK/$name.err")"
    [ "$(wc -l <"$WORK/$name.err")" = "1" ] || fail "$name: not one line on stderr: $(cat "$WORK/$name.err")"
    grep -qF "brakka: $text" "$WORK/$name.err" || fail "$name: no \"brakka: $text\" in: $(cat "$WORK/$name.err")"
    [ ! -s "$WORK/$name.out" ] || fail "$name: wrote to stdout: $(cat "$WORK/$name.out")"
    echo "ok: $name: exit 1 after $ms ms: $(cat "$WORK/$name.err")"
}

# expect_runs NAME VAR=VALUE...: still running after a second, with nothing said; then stopped.
expect_runs() {
    local name=$1
    shift
    launch "$name" "$@"
    sleep 1
    kill -0 "$GAME_PID" 2>/dev/null || fail "$name: the game ended: $(cat "$WORK/$name.err")"
    ! grep -q "^brakka:" "$WORK/$name.err" || fail "$name: $(cat "$WORK/$name.err")"
    stop_process "$GAME_PID"
    GAME_PID=""
    echo "ok: $name: runs"
}

NO_DISPLAY="found no display to open its window on"
expect_exit "DISPLAY unset" "$NO_DISPLAY (DISPLAY unset, WAYLAND_DISPLAY unset); SDL fell back to its offscreen"
expect_exit "DISPLAY with no server" "$NO_DISPLAY (DISPLAY=$NO_SERVER, WAYLAND_DISPLAY unset)" DISPLAY="$NO_SERVER"
expect_exit "WAYLAND_DISPLAY with no compositor" "$NO_DISPLAY (DISPLAY unset, WAYLAND_DISPLAY=wayland-none)" \
    WAYLAND_DISPLAY=wayland-none
# A driver the user names that cannot start is SDL's own refusal.
expect_exit "x11 asked for with no server" "cannot open a window:" SDL_VIDEODRIVER=x11 DISPLAY="$NO_SERVER"
expect_runs "dummy asked for" SDL_VIDEODRIVER=dummy
expect_runs "offscreen asked for" SDL_VIDEODRIVER=offscreen DISPLAY="$NO_SERVER"
expect_runs "offscreen among others" SDL_VIDEODRIVER=x11,offscreen DISPLAY="$NO_SERVER"
