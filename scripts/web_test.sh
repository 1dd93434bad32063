#!/usr/bin/env bash
# The web build and its tests in one command: builds the site (scripts/web.sh), the desktop
# Release build's reference programs (build/release, its preset as ./test.sh has it), and
# runs tests/web/browser_tests.sh: the web part of ./test.sh alone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${PLAY_PKGS[@]}" "${TEST_PKGS[@]}" "${WEB_PKGS[@]}"
scripts/web.sh
echo "== Desktop reference programs (build/release)"
cmake --preset release >/dev/null
cmake --build build/release --target brakka_tests brakka_shots brakka_profile
tests/web/browser_tests.sh build/web build/release build/web-build
