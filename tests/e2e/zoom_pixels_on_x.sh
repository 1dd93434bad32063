#!/usr/bin/env bash
# The zoom's pixel tests on a real X server, where a zoomed frame is scaled by the server's
# RENDER extension, and again with that switched off (BRAKKA_SERVER_SCALE=0), where the
# blocks are copied by the program. Both must show every frame pixel as an exact block. And an
# error the server sends about a present gives the server's scaling up without a stale window.
#   zoom_pixels_on_x.sh path/to/brakka_tests
source "$(dirname "$0")/lib.sh"

start_x 3840x2160x24
# filter, BRAKKA_SERVER_SCALE
runs=("ZoomPixels.* 1" "ZoomPixels.* 0" "ServerScaleErrors.* 1")
for run in "${runs[@]}"; do
    read -r filter server_scale <<<"$run"
    out="$WORK/tests-${filter%%.*}-$server_scale.out"
    BRAKKA_SERVER_SCALE=$server_scale SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        "$BRAKKA" --gtest_filter="$filter" >"$out" 2>&1 ||
        { cat "$out" >&2; fail "$filter failed with BRAKKA_SERVER_SCALE=$server_scale"; }
    # The filter matched tests, and none of them was skipped (a skip would hide the server's path).
    grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$out" && ! grep -q '^\[  SKIPPED \]' "$out" ||
        { cat "$out" >&2; fail "$filter did not run with BRAKKA_SERVER_SCALE=$server_scale"; }
done
echo "ok: on a real X server the zoomed window is the frame in exact blocks, scaled by the server or here, and an X error about a present falls back to copying the blocks"
