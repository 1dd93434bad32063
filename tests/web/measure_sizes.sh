#!/usr/bin/env bash
# What emscripten's optimisation levels make of the page's module, as a Markdown table: the
# page's link (the objects and SDL libraries as built, -O3 for LLVM) done again with each level
# given to the linker (binaryen's wasm-opt passes and the JS minifier), wasm + js raw and gzipped.
#   tests/web/measure_sizes.sh <web build dir>
set -euo pipefail
build=$(cd "${1:?usage: measure_sizes.sh <web build dir>}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cd "$build"
link=$(ninja -t commands brakka | tail -n 1)
[[ $link == *" -o "* ]] || { echo "no link command for brakka in $build" >&2; exit 1; }
kib() { awk -v b="$1" 'BEGIN { printf "%.0f KiB", b / 1024 }'; }
echo "| Link option | wasm + js raw | wasm + js gzip -9 |"
echo "|---|---:|---:|"
for opt in -O2 -O3 -Os -Oz; do
    out=$work/brakka$opt.js
    # The same command with its level replaced and another output.
    cmd=$(sed -E "s/ -O[0-3sz]( |$)/ /g; s# -o [^ ]*brakka\\.js# -o $out#; s#(em\\+\\+) #\\1 $opt #" <<<"$link")
    (eval "$cmd") >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    wasm=${out%.js}.wasm
    raw=$(( $(stat -c %s "$wasm") + $(stat -c %s "$out") ))
    gz=$(( $(gzip -9 -c "$wasm" | wc -c) + $(gzip -9 -c "$out" | wc -c) ))
    echo "| $opt | $(kib $raw) | $(kib $gz) |"
done
