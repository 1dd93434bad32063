#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, end-to-end, package and the
# benchmark smoke run in Release; then the unit tests again under ASan + UBSan.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages "${BUILD_PKGS[@]}" "${TEST_PKGS[@]}"

jobs=$(nproc 2>/dev/null || echo 2)

echo "== Release build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRAKKA_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
echo "== Release tests"
(cd build/release && ctest --output-on-failure -j "$jobs")

echo "== Sanitizer build (ASan + UBSan)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAKKA_SANITIZE=ON -DBRAKKA_WERROR=ON \
      -DBRAKKA_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs" --target brakka_tests
echo "== Sanitizer tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/asan && ctest --output-on-failure -L unit -j "$jobs")
