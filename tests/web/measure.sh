#!/usr/bin/env bash
# What the web build costs, as a Markdown section: the page's weight (wasm + js, raw and
# gzipped), the time from the page's start of loading to its first frame in headless Chromium
# (cold loads, median), and the peak scene's frame (bench/profile_main.cpp, step + draw) under
# Node against the native build, timed in the same run.
#   tests/web/measure.sh <site dir> <web build dir> <desktop build dir> [--write-doc]
# --write-doc puts the section into docs/performance.md between its web markers.
set -euo pipefail
site=$(cd "${1:?usage: measure.sh <site dir> <web build dir> <desktop build dir> [--write-doc]}" && pwd)
web_build=$(cd "${2:?usage}" && pwd)
desktop=$(cd "${3:?usage}" && pwd)
write_doc=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
server_pid=""
cleanup() {
    set +e
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
BEGIN='<!-- web page: tests/web/measure.sh -->'
END='<!-- end of web page -->'

size() { stat -c %s "$1"; }
gz() { gzip -9 -c "$1" | wc -c; }
kib() { awk -v b="$1" 'BEGIN { printf "%.0f KiB", b / 1024 }'; }

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
    port=$(sed -n 's/.*port \([0-9][0-9]*\).*/\1/p' "$work/server.log" | head -n1)
    [[ -n $port ]] && break
    sleep 0.1
done
[[ -n $port ]] || { cat "$work/server.log" >&2; exit 1; }
load=$(node "$here/measure_load.js" "http://127.0.0.1:$port" 7)
load_median=$(node -e "console.log(JSON.parse(process.argv[1]).median_ms.toFixed(0))" "$load")
load_range=$(node -e "const j = JSON.parse(process.argv[1]); console.log(j.min_ms.toFixed(0) + '–' + j.max_ms.toFixed(0))" "$load")

# frame_ms OUTPUT: the ms/frame figure of a profile run.
frame_ms() { sed -n 's/.* frames, \([0-9.]*\) ms\/frame.*/\1/p' <<<"$1"; }
median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
peak_rows=""
for res in "960 540" "1920 1080"; do
    set -- $res
    # Three runs each, native and WebAssembly taking turns, so a busy moment of a shared machine
    # falls on both; the median of each.
    natives=() webs=()
    for _ in 1 2 3; do
        natives+=("$(frame_ms "$("$desktop/bench/brakka_profile" peak "$1" "$2" 1000 step)")")
        web_out=$(node --no-experimental-fetch "$web_build/brakka_profile_node.js" peak "$1" "$2" 1000 step)
        webs+=("$(frame_ms "$web_out")")
        web_allocs=$(sed -n 's/.* ms\/frame, \([0-9.]*\) allocs\/frame.*/\1/p' <<<"$web_out")
    done
    native=$(median3 "${natives[@]}")
    web=$(median3 "${webs[@]}")
    ratio=$(awk -v w="$web" -v n="$native" 'BEGIN { printf "%.2f", w / n }')
    peak_rows+="| peak, step + draw, $1 × $2 | $native ms | $web ms | $ratio × |"$'\n'
done

js=$site/brakka.js wasm=$site/brakka.wasm
section=$(cat <<MD
$BEGIN
## In a web page

The same game built with emscripten (\`scripts/web.sh\`) and served as a static page. Measured by
\`tests/web/measure.sh\` on this project's 2-core build machine, headless Chromium and Node from
Debian.

| Page weight | raw | gzip -9 |
|---|---:|---:|
| brakka.wasm (code, DejaVu Sans Bold embedded) | $(kib "$(size "$wasm")") | $(kib "$(gz "$wasm")") |
| brakka.js (emscripten's loader, SDL's JS side) | $(kib "$(size "$js")") | $(kib "$(gz "$js")") |
| index.html | $(kib "$(size "$site/index.html")") | $(kib "$(gz "$site/index.html")") |

From the start of loading to the first frame on the canvas (headless Chromium, 960 × 540, a
cold load from 127.0.0.1, median of 7): **$load_median ms** (range $load_range ms).

The peak scene's frame (\`bench/profile_main.cpp\`, 1000 frames after the warm-up, the frame step
and drawing into an off-screen canvas; no present), native against WebAssembly under Node (V8,
the engine Chromium runs the page with), taking turns in the same run, the median of three each:

| Frame | native | WebAssembly (Node) | ratio |
|---|---:|---:|---:|
${peak_rows%$'\n'}

Both are single-threaded; the difference is the code generation (wasm32 through V8 against
x86-64 from GCC at -O3) and the C++ library (libc++ against libstdc++). The WebAssembly frame
also allocates, about $web_allocs times a frame where the native one never does: every kill
looks its achievement up with \`std::string(key)\` (\`ach_unlock\`, traced with emscripten's
call stacks), and "first_blood" has 11 characters, which libstdc++ keeps in the string itself
(up to 15) and libc++ on wasm32 does not (up to 10). A lookup by \`string_view\` would end it.
The page presents through SDL's canvas path, one \`putImageData\` of the whole frame per frame
that changed, which this table leaves out as it leaves out the native present.
$END
MD
)
echo "$section"
if [[ $write_doc == --write-doc ]]; then
    doc=$root/docs/performance.md
    if grep -qF "$BEGIN" "$doc"; then
        awk -v b="$BEGIN" -v e="$END" -v f=<(echo "$section") '
            $0 == b { while ((getline l < f) > 0) print l; skip = 1; next }
            $0 == e { skip = 0; next }
            !skip' "$doc" >"$work/doc.md"
        cp "$work/doc.md" "$doc"
    else
        printf '\n%s\n' "$section" >>"$doc"
    fi
    echo "written to $doc" >&2
fi
