#!/usr/bin/env bash
# Thirteen fixed frames of the real program (bench/shots_main.cpp) in a private X server: writes
# OUT/NAME.png for each and prints a hash of each picture's pixels, so two builds that should
# draw the same can be compared frame by frame.
# Usage: scripts/shots.sh path/to/brakka_shots OUT [WxH]
set -euo pipefail
shots=${1:?usage: scripts/shots.sh path/to/brakka_shots OUT [WxH]}
out=${2:?usage: scripts/shots.sh path/to/brakka_shots OUT [WxH]}
size=${3:-960x540}
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "shots: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy
coproc SHOTS { "$shots"; }
shots_pid=$SHOTS_PID  # bash forgets it once the program has ended
n=0
while read -r word name <&"${SHOTS[0]}"; do
  [[ $word == shot ]] || continue
  sleep 0.3  # the X server has drawn what was sent
  import -window root "$out/$name.png"
  printf '%s  %s\n' "$(convert "$out/$name.png" rgb:- | sha256sum | cut -c1-16)" "$name"
  echo >&"${SHOTS[1]}"
  n=$((n + 1))
done
wait "$shots_pid" || { echo "shots: brakka_shots failed" >&2; exit 1; }
[[ $n -eq 13 ]] || { echo "shots: $n frames instead of 13" >&2; exit 1; }
