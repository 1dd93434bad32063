#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, end-to-end, package, build, the
# benchmark smoke run and the fuzzer in Release; then an arm64 build under qemu, the unit tests
# again under ASan + UBSan, and the web page under Node and in headless Chromium, each of which
# must replay the Release build's digest sequence.
# Every option a check depends on is passed here, so a build directory configured by anything
# else (an older script, a hand-run cmake) cannot silently drop one.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages "${PLAY_PKGS[@]}" "${TEST_PKGS[@]}" "${WEB_PKGS[@]}" "${ARM64_PKGS[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
release=build/release

echo "== Release build"
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DBRAKKA_TESTS=ON -DBRAKKA_BENCH=ON -DBRAKKA_WERROR=ON -DBRAKKA_SANITIZE=OFF -DBRAKKA_HARDEN=ON \
      -DBRAKKA_FUZZ=OFF -DBRAKKA_FUZZ_RUN=ON -DBRAKKA_DIGEST_REFERENCE= >/dev/null
cmake --build "$release" -j "$jobs"
echo "== Release tests"
(cd "$release" && ctest --output-on-failure -j "$jobs")

echo "== arm64 build under qemu: the Release build's digest sequence"
tests/arm64/digest_check.sh "$release" build/arm64

echo "== Sanitizer build (ASan + UBSan)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBRAKKA_TESTS=ON -DBRAKKA_BENCH=OFF -DBRAKKA_WERROR=ON -DBRAKKA_SANITIZE=ON \
      -DBRAKKA_FUZZ=OFF -DBRAKKA_FUZZ_RUN=OFF \
      -DBRAKKA_DIGEST_REFERENCE="$PWD/$release/digest_sequence.txt" >/dev/null
cmake --build build/asan -j "$jobs" --target brakka_tests
echo "== Sanitizer tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/asan && ctest --output-on-failure -L unit -j "$jobs")

# After the desktop's results, so those are printed first; a failure names its step.
echo "== Web build"
scripts/web.sh
echo "== Web tests"
tests/web/browser_tests.sh build/web "$release" build/web-build
