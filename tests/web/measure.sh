#!/usr/bin/env bash
# What the web build costs, as a Markdown section: the page's weight (wasm + js, raw and
# gzipped); what showing it costs the browser's main thread and the frames a second in wave 1 at
# pixel ratios 1 and 2 and on an emulated phone with its CPU slowed 4 times, and the time from the
# page's start of loading to its first frame with its start-up phases (tests/web/measure_page.js,
# headless Chromium); and the peak scene's frame (bench/profile_main.cpp, step + draw) under Node
# against the native build, timed in the same run. With --baseline, another build of the page
# (today's, say) is measured side by side in the same browser.
#   tests/web/measure.sh <site dir> <web build dir> <desktop build dir> [--baseline <site dir>] [--write-doc]
# --write-doc puts the section into docs/performance.md between its web markers.
set -euo pipefail
usage="usage: measure.sh <site dir> <web build dir> <desktop build dir> [--baseline <site dir>] [--write-doc]"
site=$(cd "${1:?$usage}" && pwd)
web_build=$(cd "${2:?$usage}" && pwd)
desktop=$(cd "${3:?$usage}" && pwd)
shift 3
write_doc="" baseline=""
while [[ $# -gt 0 ]]; do
    case $1 in
        --write-doc) write_doc=--write-doc ;;
        --baseline) baseline=$(cd "${2:?$usage}" && pwd); shift ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
    shift
done
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
server_pid=""
cleanup() {
    set +e
    local pid
    for pid in $server_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
BEGIN='<!-- web page: tests/web/measure.sh -->'
END='<!-- end of web page -->'

size() { stat -c %s "$1"; }
gz() { gzip -9 -c "$1" | wc -c; }
kib() { awk -v b="$1" 'BEGIN { printf "%.0f KiB", b / 1024 }'; }

# serve NAME DIR: a local server for DIR; its URL goes to urls.
urls=()
serve() {
    python3 -u "$here/serve.py" "$2" >"$work/server-$1.log" 2>&1 &
    server_pid+=" $!"
    local port=""
    for _ in $(seq 100); do
        port=$(sed -n 's/.*port \([0-9][0-9]*\).*/\1/p' "$work/server-$1.log" | head -n1)
        [[ -n $port ]] && break
        sleep 0.1
    done
    [[ -n $port ]] || { cat "$work/server-$1.log" >&2; exit 1; }
    urls+=("$1=http://127.0.0.1:$port")
}
serve this "$site"
[[ -n $baseline ]] && serve baseline "$baseline"
page=$(node "$here/measure_page.js" 8 15 "${urls[@]}")
echo "$page" >"$work/page.json"
# The tables from the page measurements (node, since they are JSON).
page_tables=$(node - "$work/page.json" <<'JS'
const j = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const names = [...new Set(j.rows.map((r) => r.page))];
const label = (n) => (n === 'this' ? 'this page' : 'the baseline page');
let out = '| Wave 1, ' + j.seconds + ' s | ' + names.map((n) => `${label(n)}: busy | fps`).join(' | ') + ' |\n';
out += '|---|' + names.map(() => '---:|---:').join('|') + '|\n';
for (const setting of [...new Set(j.rows.map((r) => r.setting))]) {
  out += `| ${setting} |`;
  for (const n of names) {
    const r = j.rows.find((x) => x.page === n && x.setting === setting);
    out += ` ${(100 * r.busy).toFixed(0)} % | ${r.fps.toFixed(1)} |`;
  }
  out += '\n';
}
const ratio = (n) => {
  const one = j.rows.find((x) => x.page === n && /ratio 1/.test(x.setting));
  const two = j.rows.find((x) => x.page === n && /ratio 2,/.test(x.setting));
  return (two.busy / one.busy).toFixed(2);
};
out += '\nMain thread at ratio 2 against ratio 1: ' + names.map((n) => `${label(n)} ${ratio(n)} ×`).join(', ') + '.\n\n';
out += '| Cold load (960 × 540, median of ' + j.loads + '; gzip as a web server sends) | ' + names.map(label).join(' | ') + ' |\n';
out += '|---|' + names.map(() => '---:').join('|') + '|\n';
out += '| start of loading to the first frame | ' +
  names.map((n) => `${j.loads_ms[n].median_ms.toFixed(0)} ms (${j.loads_ms[n].min_ms.toFixed(0)}–${j.loads_ms[n].max_ms.toFixed(0)})`).join(' | ') + ' |\n';
const phaseNames = { main_at: 'main() reached (download, compile, instantiate)', sdl: 'SDL and the window',
  mixer: 'the mixer (audio context)', fonts: 'the fonts', game: 'the game\'s start-up (sound synthesis, tables)',
  first_frame: 'the first frame\'s work', mixer_after: 'after the first frame: the mixer (audio context)' };
const withPhases = names.filter((n) => j.loads_ms[n].phases);
for (const k of Object.keys(phaseNames)) {
  if (!withPhases.length) break;
  if (!withPhases.some((n) => k in j.loads_ms[n].phases)) continue;
  out += `| ${phaseNames[k]} | ` + names.map((n) => (j.loads_ms[n].phases && k in j.loads_ms[n].phases ? `${j.loads_ms[n].phases[k].toFixed(1)} ms` : '—')).join(' | ') + ' |\n';
}
const p = j.phone_loads_ms;
out += `| on the phone (CPU / 4) over a slow mobile network: start of loading to the first frame (median of ${p[names[0]].count}) | ` +
  names.map((n) => `${p[n].median_ms.toFixed(0)} ms (${p[n].min_ms.toFixed(0)}–${p[n].max_ms.toFixed(0)})`).join(' | ') + ' |\n';
if (names.length > 1)
  out += `\nCold load against the baseline: ${(j.loads_ms.this.median_ms / j.loads_ms.baseline.median_ms * 100).toFixed(0)} % ` +
    `here, ${(p.this.median_ms / p.baseline.median_ms * 100).toFixed(0)} % on the phone.\n`;
process.stdout.write(out);
JS
)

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

# emscripten's optimisation levels for the page's link, side by side.
size_table=$("$here/measure_sizes.sh" "$web_build")

js=$site/brakka.js wasm=$site/brakka.wasm
weight_rows="| brakka.wasm (code, DejaVu Sans Bold cut down to the game's characters) | $(kib "$(size "$wasm")") | $(kib "$(gz "$wasm")") |
| brakka.js (emscripten's loader, SDL's JS side) | $(kib "$(size "$js")") | $(kib "$(gz "$js")") |
| index.html (the page's style and script inline) | $(kib "$(size "$site/index.html")") | $(kib "$(gz "$site/index.html")") |
| **wasm + js** | **$(kib $(( $(size "$wasm") + $(size "$js") )))** | **$(kib $(( $(gz "$wasm") + $(gz "$js") )))** |"
if [[ -n $baseline ]]; then
    weight_rows+="
| the baseline page's wasm + js | $(kib $(( $(size "$baseline/brakka.wasm") + $(size "$baseline/brakka.js") ))) | $(kib $(( $(gz "$baseline/brakka.wasm") + $(gz "$baseline/brakka.js") ))) |"
fi
section=$(cat <<MD
$BEGIN
## In a web page

The same game built with emscripten (\`scripts/web.sh\`) and served as a static page. Measured by
\`tests/web/measure.sh\` on this project's 2-core build machine, headless Chromium and Node from
Debian. The machine is shared: a busy moment moves every figure, so each setting takes turns
between the pages in one run.

| Page weight | raw | gzip -9 |
|---|---:|---:|
$weight_rows

The page's link done again at each of emscripten's optimisation levels (the same objects, LLVM
at -O3; the level decides binaryen's passes over the module and the JS minifier):

$size_table

The page shows each frame for what changed in it. The canvas element holds the game's frame
(⌊device size / s⌋ at zoom s) and is sized in CSS so that each of its pixels covers s × s device
pixels; with \`image-rendering: pixelated\` the browser's compositor does the zoom. The frame is
drawn in the desktop window's layout (XRGB8888: SDL blends text and translucent layers with other
rounding in other layouts), its changed tiles are copied into a buffer in the byte order the
canvas reads (R, G, B, A, opaque), one \`ImageData\` views that buffer in place in the module's
memory (made again when the memory grows or the buffer moves), and each present puts only the
changed tiles with \`putImageData\`'s dirty rectangle; an unchanged frame puts nothing. A canvas
just sized is opaque black, so onto it only the tiles that are not black are copied and put.
Busy is the main thread's share of the wall time (DevTools' \`TaskDuration\` over the time
between two readings), fps the game's frames a second, over the same seconds of wave 1 with the
player standing, each setting for each page in turn in one browser:

$page_tables

The peak scene's frame (\`bench/profile_main.cpp\`, 1000 frames after the warm-up, the frame step
and drawing into an off-screen canvas; no present), native against WebAssembly under Node (V8,
the engine Chromium runs the page with), taking turns in the same run, the median of three each:

| Frame | native | WebAssembly (Node) | ratio |
|---|---:|---:|---:|
${peak_rows%$'\n'}

Both are single-threaded; the difference is the code generation (wasm32 through V8 against
x86-64 from GCC at -O3) and the C++ library (libc++ against libstdc++). Allocations a frame in
the WebAssembly build: $web_allocs (the achievement lookup walks its eleven rows by
\`string_view\` rather than making a \`std::string\` key, which libc++ on wasm32 allocates for
keys over 10 characters).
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
