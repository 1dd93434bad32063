#!/usr/bin/env bash
# The zoom's pixel tests on a real X server, where a zoomed frame is scaled by the server's
# RENDER extension, and again with that switched off (BRAKKA_SERVER_SCALE=0), where the
# blocks are copied by the program. Both must show every frame pixel as an exact block.
#   zoom_pixels_on_x.sh path/to/brakka_tests
source "$(dirname "$0")/lib.sh"

start_x 3840x2160x24
for server_scale in 1 0; do
    BRAKKA_SERVER_SCALE=$server_scale SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        "$BRAKKA" --gtest_filter='ZoomPixels.*' >"$WORK/tests-$server_scale.out" 2>&1 ||
        { cat "$WORK/tests-$server_scale.out" >&2; fail "the zoom's pixels are wrong with BRAKKA_SERVER_SCALE=$server_scale"; }
    # The filter matched tests, and none of them was skipped (a skip would hide the server's path).
    grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$WORK/tests-$server_scale.out" &&
        ! grep -q '^\[  SKIPPED \]' "$WORK/tests-$server_scale.out" ||
        { cat "$WORK/tests-$server_scale.out" >&2; fail "the zoom's pixel tests did not run"; }
done
echo "ok: on a real X server the zoomed window is the frame in exact blocks, scaled by the server or here"
