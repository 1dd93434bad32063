#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it. A player's build of its own,
# apart from the tests: no test or benchmark packages, and no warnings as errors, so a newer
# compiler's new warning never stops anyone from playing.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages "${PLAY_PKGS[@]}"
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DBRAKKA_TESTS=OFF -DBRAKKA_BENCH=OFF -DBRAKKA_WERROR=OFF -DBRAKKA_SANITIZE=OFF \
      -DBRAKKA_FUZZ=OFF -DBRAKKA_FUZZ_RUN=OFF >/dev/null
cmake --build build/play --target brakka
exec ./build/play/brakka
