#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, end-to-end, package, build, the
# benchmark smoke run and the fuzzer in Release; then an arm64 build under qemu, the unit tests
# again under ASan + UBSan, and the web page under Node and in headless Chromium, each of which
# must replay the Release build's digest sequence.
# Every build's options are those of its preset in CMakePresets.json, which sets every option, so
# a build directory configured by anything else (an older script, a hand-run cmake) cannot
# silently keep one.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages "${PLAY_PKGS[@]}" "${TEST_PKGS[@]}" "${WEB_PKGS[@]}" "${ARM64_PKGS[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
release=build/release

# The package test builds a .deb, which needs a packager to sign it: the tests sign as
# themselves unless the one running them is a packager.
export DEBFULLNAME=${DEBFULLNAME:-Brakka+ test build} DEBEMAIL=${DEBEMAIL:-tests@brakka.invalid}

echo "== Release build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
echo "== Release tests"
ctest --preset release -j "$jobs"

echo "== arm64 build under qemu: the Release build's digest sequence"
tests/arm64/digest_check.sh "$release" build/arm64

echo "== Sanitizer build (ASan + UBSan)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
echo "== Sanitizer tests"
ctest --preset asan -j "$jobs"

# After the desktop's results, so those are printed first; a failure names its step.
echo "== Web build"
scripts/web.sh
echo "== Web tests"
tests/web/browser_tests.sh build/web "$release" build/web-build
