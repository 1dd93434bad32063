#!/usr/bin/env bash
# Takes the two screenshots of the game used by the AppStream metainfo and the docs:
# the title menu and a moment of play, in a private 960x540 X server.
# Usage: scripts/screenshots.sh path/to/brakka [output-dir]   (output-dir defaults to docs/)
# Needs: Xvfb (xvfb), xdotool, import (imagemagick).
set -euo pipefail

game=${1:?usage: scripts/screenshots.sh path/to/brakka [output-dir]}
[[ -x $game ]] || { echo "not an executable: $game" >&2; exit 1; }
out=${2:-$(cd "$(dirname "$0")/.." && pwd)/docs}
mkdir -p "$out"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
held=()
cleanup() {
  # Never leave a key down in the server or a process behind.
  if [[ ${#held[@]} -gt 0 ]]; then xdotool keyup "${held[@]}" 2>/dev/null || true; fi
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
die() { echo "screenshots: $*" >&2; exit 1; }

# The X server picks a free display number itself and writes it to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 960x540x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || die "Xvfb failed: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[[ -s $work/display ]] || die "Xvfb did not report a display"
export DISPLAY=":$(head -n1 "$work/display")"

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$game" >"$work/game.log" 2>&1 &
game_pid=$!
wid=""
for _ in $(seq 150); do
  wid=$(xdotool search --name "Brakka" 2>/dev/null | head -n1 || true)
  [[ -n $wid ]] && break
  kill -0 "$game_pid" 2>/dev/null || die "the game exited early: $(cat "$work/game.log")"
  sleep 0.1
done
[[ -n $wid ]] || die "no game window appeared"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 1  # let the first frames settle

import -window root "$out/screenshot-menu.png"

# "Start" is highlighted when the menu opens.
xdotool key --delay 80 Return
sleep 0.5
# Play a few seconds as a player would: strafe under the enemies while shooting up, then keep
# firing while stepping up, so the shot shows bullets in flight, hits and enemy fire.
held=(Up a)
xdotool keydown "${held[@]}"
sleep 1.5
xdotool keyup a
held=(Up d)
xdotool keydown d
sleep 2.5
xdotool keyup d
held=(Up w)
xdotool keydown w
sleep 0.6
import -window root "$out/screenshot-play.png"
xdotool keyup "${held[@]}"
held=()

# Escape pauses; Q on the pause overlay quits.
xdotool key --delay 80 Escape
sleep 0.3
xdotool key --delay 80 q
for _ in $(seq 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "screenshots: the game did not quit on Escape, Q; stopping it" >&2
else
  wait "$game_pid" || echo "screenshots: the game exited with status $?" >&2
  game_pid=""
fi

echo "wrote $out/screenshot-menu.png and $out/screenshot-play.png"
