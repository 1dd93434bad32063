#!/usr/bin/env bash
# The game as a static web site in build/web: index.html, brakka.js and brakka.wasm, which any
# web server can serve (python3 -m http.server in build/web). The first run also builds SDL2,
# FreeType, SDL2_ttf and SDL2_mixer for WebAssembly from Debian's source packages into
# build/web-deps (a few minutes; skipped once built).
# Usage: scripts/web.sh [--no-node-tools]
#   --no-node-tools   only the site, not the digest and frame-cost programs for Node
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${PLAY_PKGS[@]}" "${WEB_PKGS[@]}"

node_tools=ON
[[ ${1:-} == --no-node-tools ]] && node_tools=OFF

# Debian's emscripten: its optimiser loads acorn from Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
WEB_DEPS=$PWD/build/web-deps
source scripts/web_deps.sh
web_build_deps

echo "== The page (build/web)"
mkdir -p build/web
# A tree configured from cmake/web itself, as this script once did, cannot take the preset.
if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/cmake/web$' build/web-build/CMakeCache.txt; then
    rm -rf build/web-build
fi
web_run cmake --preset web -DBRAKKA_WEB_DEPS="$WEB_DEPS/prefix" -DBRAKKA_WEB_NODE_TOOLS=$node_tools
if ! cmake --build build/web-build; then
    echo "web.sh: failed: cmake --build build/web-build" >&2
    exit 1
fi
ls -l build/web/index.html build/web/brakka.js build/web/brakka.wasm | awk '{ print "   " $5 "\t" $9 }'
