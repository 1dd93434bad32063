#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the table of frame-time figures, which it also
# writes to build/bench/performance.md (and, with --write-doc, into docs/performance.md in place
# of its two fenced blocks, the benchmarks' and the process table's: the prose around them lives
# in the doc, so measuring never drops it, and never changes the tree unless asked):
#   - median time per frame (real and CPU) over repetitions, and its share of a 60 fps frame;
#   - heap allocations per measured frame (operator new, counted in the benchmark binary);
#   - text-cache hit rate of the measured frames;
#   - instructions per peak frame from callgrind: brakka_profile plays the scenario and only
#     its measured_frame() is collected (--collect-atstart=no --toggle-collect), so the total
#     divided by the number of frames is the cost of one frame;
#   - peak resident memory of the heaviest scenario (storm at 1920 x 1080), from /usr/bin/time
#     when it is there, else from getrusage inside the driver;
#   - start-up of the real executable, from exec to its first presented frame: SDL's dummy video
#     driver writes every presented frame to a BMP file when SDL_VIDEO_DUMMY_SAVE_FRAMES is set,
#     and the time until the first file appears is taken (median of 5 starts).
#   - the real program's cost: brakka_process plays menu, wave 1 and the peak scene at 960 x 540
#     and 1920 x 1080, and the peak and the menu in a 3840 x 2160 window zoomed to s = 2, with
#     the real platform layer under Xvfb (scripts/bench_process.sh): CPU
#     share of one core, peak resident memory, present intervals; also with SDL's texture
#     framebuffer forced, for comparison.
# Options: --quick (fewer and shorter repetitions), --no-valgrind, --write-doc.
# `scripts/bench.sh process [SECONDS]` runs only the process table, writes it to
# build/bench/process.md and, with --write-doc, puts it into docs/performance.md in place of the
# one there.
set -euo pipefail
cd "$(dirname "$0")/.."

REPS=5
MIN_TIME=0.5
VALGRIND=1
WRITE_DOC=0
PROCESS_ONLY=0
PROCESS_SECONDS=10
for arg in "$@"; do
    case "$arg" in
        --quick) REPS=3; MIN_TIME=0.1; PROCESS_SECONDS=4 ;;
        --no-valgrind) VALGRIND=0 ;;
        --write-doc) WRITE_DOC=1 ;;
        process) PROCESS_ONLY=1 ;;
        [0-9]*) PROCESS_SECONDS=$arg ;;
        *) echo "usage: $0 [process [SECONDS]] [--quick] [--no-valgrind] [--write-doc]" >&2; exit 2 ;;
    esac
done

BUILD=build/bench
cmake --preset bench \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null

# replace_block DOC BEGIN END FILE: FILE (which starts with BEGIN and ends with END) takes the
# place of the lines from BEGIN to END in DOC; the rest of DOC, its prose, stays as it is. A doc
# without the block is left alone and said so.
replace_block() {
    local doc=$1 begin=$2 end=$3 file=$4
    if ! grep -qxF "$begin" "$doc" || ! grep -qxF "$end" "$doc"; then
        echo "bench.sh: $doc has no block '$begin' ... '$end'; left as it is" >&2
        return 1
    fi
    awk -v b="$begin" -v e="$end" -v f="$file" '
        $0 == b { while ((getline l < f) > 0) print l; skip = 1; next }
        $0 == e { skip = 0; next }
        !skip' "$doc" > "$doc.new"
    mv "$doc.new" "$doc"
}

# The process table, fenced in the doc so each run replaces it alone.
PROCESS_BEGIN='<!-- process table: scripts/bench.sh process -->'
PROCESS_END='<!-- end of process table -->'
process_table() {
    echo "$PROCESS_BEGIN"
    echo
    echo "Measured by \`scripts/bench.sh process\` on $(nproc) cores, $(date -u +%Y-%m-%d), $PROCESS_SECONDS s per row" \
         "after one unmeasured second, Xvfb at 3840 × 2160 × 24, load average before: $(cut -d' ' -f1 /proc/loadavg)."
    echo
    PRESENT_PATHS="default texture" scripts/bench_process.sh "$BUILD" "$PROCESS_SECONDS"
    echo
    echo "$PROCESS_END"
}

if [ "$PROCESS_ONLY" = 1 ]; then
    cmake --build "$BUILD" -j 2 --target brakka_process >/dev/null
    TMP=$(mktemp -d)
    trap 'rm -rf "$TMP"' EXIT
    process_table | tee "$TMP/process.md"
    cp "$TMP/process.md" "$BUILD/process.md"
    [ "$WRITE_DOC" = 1 ] && replace_block docs/performance.md "$PROCESS_BEGIN" "$PROCESS_END" "$TMP/process.md"
    exit 0
fi

cmake --build "$BUILD" -j 2 --target brakka brakka_bench brakka_profile brakka_process >/dev/null
GAME="$PWD/$BUILD/brakka"
BENCH="$BUILD/bench/brakka_bench"
PROFILE="$BUILD/bench/brakka_profile"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

echo "== benchmarks ($REPS repetitions of at least ${MIN_TIME}s each)" >&2
"$BENCH" --benchmark_repetitions="$REPS" --benchmark_min_time="$MIN_TIME" \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$TMP/bench.json" --benchmark_out_format=json >&2

# One line per aggregate: name aggregate real_ms cpu_ms allocs text_hit_pct
awk '
    /^ *\{/ { name = ""; agg = ""; real = ""; cpu = ""; allocs = "-"; hit = "-"; unit = "ms" }
    /"name":/ { gsub(/[",]/, "", $2); name = $2 }
    /"aggregate_name":/ { gsub(/[",]/, "", $2); agg = $2 }
    /"real_time":/ { gsub(/,/, "", $2); real = $2 }
    /"cpu_time":/ { gsub(/,/, "", $2); cpu = $2 }
    /"time_unit":/ { gsub(/[",]/, "", $2); unit = $2 }
    /"allocs_per_frame":/ { gsub(/,/, "", $2); allocs = $2 }
    /"text_hit_pct":/ { gsub(/,/, "", $2); hit = $2 }
    /^ *\}/ {
        if (name != "" && agg != "") {
            f = unit == "us" ? 0.001 : unit == "ns" ? 0.000001 : unit == "s" ? 1000 : 1
            sub(/_(mean|median|stddev|cv)$/, "", name)
            print name, agg, real * f, cpu * f, allocs, hit
        }
        name = ""
    }' "$TMP/bench.json" > "$TMP/rows.txt"

# Targets, in ms per frame (start-up: ms in all).
target_of() {
    case "$1" in
        BM_PeakFrame/1920x1080) echo 2.0 ;;
        BM_PeakFrame/960x540) echo 1.0 ;;
        BM_StepDraw/storm/960x540) echo 4.0 ;;
        BM_FrameStep/peak) echo 0.4 ;;
        BM_StepDraw/wave1/960x540 | BM_StepDraw/wave1/1920x1080) echo 0.25 ;;
        BM_StartupToFirstFrame) echo 150 ;;
        *) echo "" ;;
    esac
}

table() {
    echo "| Benchmark | median real (ms) | median CPU (ms) | share of 16.67 ms | allocations / frame | text-cache hits | target (ms) |"
    echo "|---|---:|---:|---:|---:|---:|---:|"
    awk '$2 == "median" { print $1 }' "$TMP/rows.txt" | while read -r name; do
        med=$(awk -v n="$name" '$1 == n && $2 == "median"' "$TMP/rows.txt")
        mean=$(awk -v n="$name" '$1 == n && $2 == "mean"' "$TMP/rows.txt")
        real=$(echo "$med" | awk '{ printf "%.4f", $3 }')
        cpu=$(echo "$med" | awk '{ printf "%.4f", $4 }')
        share=$(echo "$med" | awk '{ printf "%.1f %%", 100 * $3 / 16.667 }')
        allocs=$(echo "$mean" | awk '{ print ($5 == "-" ? "-" : sprintf("%.3f", $5)) }')
        hit=$(echo "$med" | awk '{ print ($6 == "-" ? "-" : sprintf("%.2f %%", $6)) }')
        target=$(target_of "$name")
        verdict=""
        if [ -n "$target" ]; then
            verdict=$(awk -v r="$real" -v t="$target" 'BEGIN { print (r <= t ? "≤ " t " ✔" : "≤ " t " ✘") }')
        fi
        case "$name" in BM_Startup*) share="-" ;; esac
        echo "| $name | $real | $cpu | $share | $allocs | $hit | $verdict |"
    done
}

instructions() {
    local scen=$1 w=$2 h=$3 frames=$4 out="$TMP/cg.$1.$2"
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect='brakka::bench::measured_frame*' \
        --callgrind-out-file="$out" "$PROFILE" "$scen" "$w" "$h" "$frames" step >/dev/null 2>&1
    awk -v n="$frames" '/^(summary|totals):/ { printf "%.0f", $2 / n; exit }' "$out"
}

rss_line() {
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -v "$PROFILE" storm 1920 1080 600 step 2>"$TMP/time.txt" >/dev/null
        awk -F: '/Maximum resident set size/ { printf "%.1f MB (/usr/bin/time -v)", $2 / 1024 }' "$TMP/time.txt"
    else
        "$PROFILE" storm 1920 1080 600 step | awk '/peak resident memory/ { print $4 " MB (getrusage)" }'
    fi
}

# Milliseconds from exec to the first frame the game presents (one start).
first_frame_ms() {
    local dir pid t0 t1
    dir=$(mktemp -d)
    t0=$(date +%s%N)
    (cd "$dir" && SDL_VIDEO_DUMMY_SAVE_FRAMES=1 exec "$GAME") &
    pid=$!
    local deadline=$((t0 + 20000000000))  # 20 s: the game never showed a frame
    while ! compgen -G "$dir/*.bmp" >/dev/null && kill -0 "$pid" 2>/dev/null; do
        [ "$(date +%s%N)" -lt "$deadline" ] || break
        sleep 0.001
    done
    t1=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$dir"
    echo $(((t1 - t0) / 1000000))
}

startup_line() {
    local runs=()
    for _ in 1 2 3 4 5; do runs+=("$(first_frame_ms)"); done
    printf '%s\n' "${runs[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%d ms (median of %d starts; target ≤ 150 ms)", v[int((NR + 1) / 2)], NR }'
}

BENCH_BEGIN='<!-- benchmarks: scripts/bench.sh -->'
BENCH_END='<!-- end of benchmarks -->'
{
    echo "$BENCH_BEGIN"
    echo
    echo "Measured by \`scripts/bench.sh\` on $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'))," \
         "one thread, Release build, $(date -u +%Y-%m-%d). Medians of $REPS repetitions."
    echo
    table
    echo
    if [ "$VALGRIND" = 1 ] && command -v valgrind >/dev/null; then
        echo "Instructions per frame (callgrind, step + draw, 20 measured frames after the warm-up):"
        echo
        echo "| Scenario | instructions / frame |"
        echo "|---|---:|"
        for s in "peak 1920 1080" "peak 960 540" "storm 960 540" "wave1 960 540"; do
            set -- $s
            echo "| $1 at $2 × $3 | $(instructions "$1" "$2" "$3" 20) |"
        done
        echo
    fi
    echo "Peak resident memory, storm at 1920 × 1080 (the heaviest state): $(rss_line); target ≤ 80 MB."
    echo
    echo "Start-up of the real executable, from exec to its first presented frame (dummy drivers): $(startup_line)."
    echo
    echo "$BENCH_END"
} > "$TMP/bench.md"
(unset SDL_VIDEODRIVER; process_table) > "$TMP/process.md"
cat "$TMP/bench.md" "$TMP/process.md" | tee "$BUILD/performance.md"
echo "written to $BUILD/performance.md" >&2
if [ "$WRITE_DOC" = 1 ]; then
    replace_block docs/performance.md "$BENCH_BEGIN" "$BENCH_END" "$TMP/bench.md"
    replace_block docs/performance.md "$PROCESS_BEGIN" "$PROCESS_END" "$TMP/process.md"
    echo "its two blocks written into docs/performance.md" >&2
fi
