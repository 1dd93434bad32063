#!/usr/bin/env bash
# The web build and its tests in one command: builds the site (scripts/web.sh), the desktop
# Release build's reference programs (build/release, configured as ./test.sh configures it), and
# runs tests/web/browser_tests.sh: the web part of ./test.sh alone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${PLAY_PKGS[@]}" "${TEST_PKGS[@]}" "${WEB_PKGS[@]}"
scripts/web.sh
echo "== Desktop reference programs (build/release)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DBRAKKA_TESTS=ON -DBRAKKA_BENCH=ON -DBRAKKA_WERROR=ON -DBRAKKA_SANITIZE=OFF -DBRAKKA_HARDEN=ON \
      -DBRAKKA_FUZZ=OFF -DBRAKKA_FUZZ_RUN=ON -DBRAKKA_DIGEST_REFERENCE= >/dev/null
cmake --build build/release --target brakka_tests brakka_shots brakka_profile
tests/web/browser_tests.sh build/web build/release build/web-build
