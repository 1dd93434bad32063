#!/usr/bin/env bash
# The sound server stopped and started again under a running game: the music of the title menu
# is heard before, the game plays on meanwhile, and the music is heard again soon after the
# server is back. A private PulseAudio server with a null sink, recorded from its monitor.
source "$(dirname "$0")/lib.sh"

command -v pulseaudio >/dev/null || fail "pulseaudio is not installed"
command -v parec >/dev/null || fail "parec (pulseaudio-utils) is not installed"

RATE=22050
THRESHOLD=0.02      # the music plays at 0.54 of 3604 / 32767, about 0.059 of full scale
RETURN_LIMIT_S=5    # sound within this long of the server's return

# Everything the server and its clients use lives in $WORK: no user's session is touched.
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
export PULSE_RUNTIME_PATH="$WORK/run/pulse" PULSE_STATE_PATH="$WORK/state"
export PULSE_SERVER="unix:$WORK/run/pulse/native" PULSE_CLIENTCONFIG="$WORK/client.conf"
mkdir -p "$HOME" "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
chmod 700 "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH"
echo "autospawn = no" >"$PULSE_CLIENTCONFIG"  # a client must never start a server of its own
cat >"$WORK/server.pa" <<EOF
load-module module-null-sink sink_name=brakka_e2e rate=44100
load-module module-native-protocol-unix auth-anonymous=1 socket=$WORK/run/pulse/native
set-default-sink brakka_e2e
EOF

PA_PID=""
REC_PID=""
now() { date +%s.%N; }
stop_audio() {
    [ -n "$REC_PID" ] && kill "$REC_PID" 2>/dev/null || true
    [ -n "$PA_PID" ] && kill "$PA_PID" 2>/dev/null || true
    REC_PID=""
    PA_PID=""
}
trap 'stop_audio; cleanup' EXIT

# start_server: the server in the foreground of a background job, so its pid is ours; returns
# once clients can connect. (As root it warns that it is not meant for root, and runs.)
start_server() {
    pulseaudio -n -F "$WORK/server.pa" --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
        --log-target=file:"$WORK/pulse.log" >/dev/null 2>&1 &
    PA_PID=$!
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        kill -0 "$PA_PID" 2>/dev/null || fail "pulseaudio exited: $(tail -n5 "$WORK/pulse.log")"
        sleep 0.05
    done
    fail "pulseaudio did not answer"
}

stop_server() {
    kill "$PA_PID"
    for _ in $(seq 100); do
        kill -0 "$PA_PID" 2>/dev/null || { wait "$PA_PID" 2>/dev/null || true; PA_PID=""; return 0; }
        sleep 0.05
    done
    fail "pulseaudio did not stop"
}

# record SECONDS FILE: what the null sink plays, as 16-bit mono at $RATE. (An idle null sink
# hands its monitor long blocks, so a recording's length says little about when it began.)
record() {
    parec -d brakka_e2e.monitor --format=s16le --rate=$RATE --channels=1 --latency-msec=20 >"$2" &
    REC_PID=$!
    sleep "$1"
    kill "$REC_PID" 2>/dev/null || true
    wait "$REC_PID" 2>/dev/null || true
    REC_PID=""
}

# peak FILE: the largest sample as a fraction of full scale.
peak() {
    od -An -v -t d2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { printf "%.4f\n", m / 32768 }'
}

# first_loud FILE: seconds into the recording of the first sample over the threshold (-1: none).
first_loud() {
    # Reads to the end: leaving early would end od with SIGPIPE.
    od -An -v -t d2 -w2 "$1" | awk -v t="$THRESHOLD" -v r=$RATE '!found { v = $1 < 0 ? -$1 : $1
        if (v > t * 32768) { at = (NR - 1) / r; found = 1 } } END { if (found) printf "%.3f\n", at; else print -1 }'
}

start_server
start_x 960x540x24
SDL_AUDIODRIVER=pulseaudio start_game
sleep 1  # the music loop starts with the title menu

record 2 "$WORK/before.raw"
before=$(peak "$WORK/before.raw")
awk -v p="$before" -v t=$THRESHOLD 'BEGIN { exit !(p > t) }' || fail "no music before the server stopped (peak $before)"

stop_server
sleep 3  # at least one attempt to reopen fails meanwhile
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended when the sound server stopped: $(cat "$WORK/game.err")"
# The game plays on: Down moves the menu's highlight from Start to Settings (y 240 + 36).
tap Down
menu=$(shot silent-menu)
green=$(count_colour "$menu" 420 274 120 30 0 255 120 40)
[ "$green" -gt 10 ] || fail "the menu stopped answering while the sound server was away ($green green pixels)"

start_server
back_at=$(now)
# The game's stream appears on the server when it reopens its output; what it plays is then
# recorded, and the first loud sample in the recording is added to the wait.
stream_at=""
for _ in $(seq 120); do
    if [ -n "$(pactl list short sink-inputs 2>/dev/null)" ]; then
        stream_at=$(now)
        break
    fi
    sleep 0.05
done
[ -n "$stream_at" ] || fail "the game did not reconnect within 6 s of the server's return"
record 2 "$WORK/after.raw"
after=$(peak "$WORK/after.raw")
loud=$(first_loud "$WORK/after.raw")
[ "$loud" != "-1" ] || fail "the game reconnected but nothing is heard (peak $after)"
delay=$(awk -v a="$back_at" -v s="$stream_at" -v l="$loud" 'BEGIN { printf "%.2f\n", s - a + l }')
awk -v d="$delay" -v m=$RETURN_LIMIT_S 'BEGIN { exit !(d <= m) }' || fail "sound came back after $delay s"

kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended: $(cat "$WORK/game.err")"
# Losing and finding the server is not worth a word on stderr.
[ ! -s "$WORK/game.err" ] || fail "the game wrote on stderr: $(head -n5 "$WORK/game.err")"
echo "ok: peak $before before, $after after; sound $delay s after the server's return"
