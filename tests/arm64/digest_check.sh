#!/usr/bin/env bash
# The fixed scenario's digest sequence (DigestSequence.FixedScenario) from an arm64 build — the
# arm64 preset: the core and the determinism test cross-built with Debian's g++-aarch64-linux-gnu,
# linked statically — run under qemu-aarch64, must equal the desktop's over every frame. arm64 has a
# fused multiply-add; the core's -ffp-contract=off and its own trigonometry keep the game the same.
# Usage: tests/arm64/digest_check.sh <desktop build dir (build/release)> <arm64 build dir>
set -euo pipefail
desktop=${1:?usage: digest_check.sh <desktop build dir> <arm64 build dir>}
build=${2:?usage: digest_check.sh <desktop build dir> <arm64 build dir>}
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "arm64 digest check: $*" >&2; exit 1; }

for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
    command -v "$tool" >/dev/null || fail "no $tool (Debian packages g++-aarch64-linux-gnu, qemu-user)"
done
[[ -s $desktop/digest_sequence.txt ]] || fail "no $desktop/digest_sequence.txt (ctest -R digest_sequence writes it)"

# The arm64 preset, in the directory asked for. A tree configured from cmake/arm64 itself, as
# this script once did, cannot take the preset.
if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/cmake/arm64$' "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$build"
build=$(cd "$build" && pwd)
(cd "$root" && cmake --preset arm64 -B "$build") >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; fail "configuring the arm64 build failed"; }
cmake --build "$build" -j "$jobs" --target brakka_digest_arm64 >"$build/build.log" 2>&1 ||
    { tail -n 30 "$build/build.log" >&2; fail "building the arm64 digest program failed"; }
file -b "$build/brakka_digest_arm64" | grep -q 'ARM aarch64' || fail "$build/brakka_digest_arm64 is not an arm64 program"

rm -f "$build/digest_sequence.txt"
BRAKKA_DIGEST_OUT=$build/digest_sequence.txt qemu-aarch64 "$build/brakka_digest_arm64" \
    --gtest_filter=DigestSequence.FixedScenario >"$build/digest.log" 2>&1 ||
    { tail -n 20 "$build/digest.log" >&2; fail "the fixed scenario failed under qemu-aarch64"; }
"$root/tests/compare_digests.sh" "$desktop/digest_sequence.txt" "$build/digest_sequence.txt" "the arm64 build under qemu"
