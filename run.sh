#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it. A player's build of its own,
# apart from the tests: no test or benchmark packages, and no warnings as errors, so a newer
# compiler's new warning never stops anyone from playing.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages "${PLAY_PKGS[@]}"
# The builds' options live in CMakePresets.json.
cmake --preset play >/dev/null
cmake --build --preset play
exec ./build/play/brakka
