#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the table of frame-time figures, which it also
# writes with the method to build/bench/performance.md (and to docs/performance.md with
# --write-doc, so measuring never changes the tree unless asked):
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
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRAKKA_BENCH=ON -DBRAKKA_TESTS=OFF \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null

# The process table, fenced in the doc so `process` mode can replace it alone.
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
    if [ "$WRITE_DOC" = 1 ] && grep -qF "$PROCESS_BEGIN" docs/performance.md; then
        awk -v b="$PROCESS_BEGIN" -v e="$PROCESS_END" -v f="$TMP/process.md" '
            $0 == b { while ((getline l < f) > 0) print l; skip = 1; next }
            $0 == e { skip = 0; next }
            !skip' docs/performance.md > "$TMP/doc.md"
        cp "$TMP/doc.md" docs/performance.md
    fi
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

{
    echo "# Performance"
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
    echo "## The real program"
    echo
    echo "What a player's machine pays: the process itself, with its window, presents and pacer (see"
    echo "\"The running program\" below for the method and the figures before the work on it)."
    echo
    (unset SDL_VIDEODRIVER; process_table)
} > "$TMP/performance.md"

cat "$TMP/performance.md"
{
    cat "$TMP/performance.md"
    echo
    cat <<'NOTES'
## How the figures are made

**Scenarios.** Every benchmark builds a started `Game` with a fixed seed and a manual clock
that moves 1/60 s per frame (`dt` = 1/60), and puts it in a fixed state through the game's own
functions (`spawn_enemy`, `spawn_boss`, `apply_passive`, `pick_active`, `enemy_fire`):

| Scenario | State |
|---|---|
| `wave1` | a plain wave 1 (8 enemies from the wave-1 pool), the starting player firing the pistol upward |
| `peak` | wave 99, HORDE at difficulty 3.0 = 288 enemies; the player holds the minigun with Triple Shot, Piercing, Gravity, Lightning, Mirror Shot and the turrets, fires upward; 3,000 enemy bullets in flight; no boss |
| `storm` | `peak` with 13,000 enemy bullets in flight (10,000 more) |
| `boss100` | GOD at wave 100 in its third phase; the player has every passive item and every active ability, minigun firing |

In `peak`, `storm` and `boss100` the player also owns every active ability and every weapon
unlock, as a player at wave 99 long has: the HUD lists 28 actives (its heaviest form), and no
loot taken during the measurement can add an entry to a list.

**Holding the load.** Before every measured frame the field is checked and, only if it drifted,
put back with the timer paused (`state.PauseTiming()`); allocations made there are not counted:
an enemy that died is replaced by a fresh `spawn_enemy` of the same wave; enemy bullets are held
within ±5 % of the target by volleys of the enemies on the field (`enemy_fire`), and above it the
oldest are dropped; GOD's hit points go back to 3,000 when they fall under 1,000, so it stays in
phase 3; the player's kit (effects, numbers, owned weapons and actives) is put back when loot
changed it; loot within the player's reach is cleared away and at most 40 pieces of each kind
lie on the field; the reserve ammunition is refilled. The player has 10⁹ s of invulnerability:
every hit still lands, is tested and spends the enemy bullet, but none counts. Everything else
runs by the game's rules: enemies chase, fire, burn and die; bullets fly, pierce, chain and bend.

**Benchmarks.**
- `BM_FrameStep/<scenario>`: `frame_step` alone at 960 × 540. `frame_step` ends by drawing the
  scene, so it draws into a `RecordingCanvas` with `keep = false`: the scene and HUD code run,
  the canvas only counts the calls.
- `BM_DrawGame/<scenario>/<resolution>`: `draw_game` alone (scene, HUD and toasts) into the real
  `SdlCanvas` on an offscreen ARGB8888 surface (SDL's dummy video driver); the state stays as it
  is and the clock moves on.
- `BM_StepDraw/<scenario>/<resolution>`: a whole frame, `frame_step` into the real `SdlCanvas`.
- `BM_PeakFrame/<resolution>`: the same for `peak`: the figure we quote.
- `BM_PausedFrame/peak/<resolution>`: a main-loop iteration in `PAUSE`: the scene drawn without
  a step, under the dimmed pause overlay.
- `BM_Startup`: `startup(g)` with a silent sound: every sound synthesised, every table built.
- `BM_StartupToFirstFrame`: fonts opened, the frame surface made, `startup`, and the title menu
  drawn. Creating the window itself is not included (there is no display here); the line under
  the tables times the real executable instead, from `exec` to its first presented frame, with
  SDL's dummy drivers (`SDL_VIDEO_DUMMY_SAVE_FRAMES` makes the dummy driver write each presented
  frame to a file; the time until the first file appears is taken).

**Counters.** `allocations / frame`: the benchmark binary replaces the global `operator new`
and `operator delete` with counting versions; the count of the measured frames (refills left
out) divided by the iterations. SDL's own `malloc` calls (a newly rendered text surface) are not
`operator new` and are not counted. `text-cache hits`: hits of the text cache over all lookups
in the measured frames; a miss is a changed score, ammunition or reserve count.
`brakka_profile … trace` prints the call stack of every allocation in a measured frame.

**Instructions per frame.** `brakka_profile <scenario> <w> <h> 20 step` builds the scenario,
warms it up for 600 frames (10 s of play) and plays 20 more, each inside `measured_frame()`; callgrind runs
with `--collect-atstart=no --toggle-collect='brakka::bench::measured_frame*'`, so its total is
the instructions of exactly those 20 frames, and the table shows the total divided by 20.

**Memory.** The peak resident set of `brakka_profile storm 1920 1080 600 step`: the whole game,
its fonts and text cache and a 1920 × 1080 frame, with 13,000 enemy bullets in flight.

**Noise.** The machine has two cores shared with other work; the real time then exceeds the CPU
time of the same frames. Both are shown.

## What made it fast

Before and after, one measurement each (mean of 200–300 frames of `brakka_profile`, the same
quiet machine, minutes apart): "before" is the game as it stood when the benchmarks were added,
"after" the current one. The later states are a little heavier (the HUD lists 28 actives).

| Frame, step + draw | before (ms) | after (ms) | allocations / frame before → after |
|---|---:|---:|---|
| wave1, 960 × 540 | 0.161 | 0.030 | 1.4 → 0 |
| wave1, 1920 × 1080 | 0.425 | 0.019 | 1.4 → 0 |
| peak, 960 × 540 | 0.913 | 0.430 | 2.9 → 0 |
| peak, 1920 × 1080 | 1.372 | 0.580 | 2.9 → 0 |
| storm, 960 × 540 | 1.712 | 1.172 | 3.0 → 0 |
| storm, 1920 × 1080 | 3.186 | 1.726 | 2.7 → 0 |
| boss100, 1920 × 1080 | 0.830 | 0.074 | 1.8 → 0 |
| paused peak, 1920 × 1080 (BM_PausedFrame) | 5.97 | 1.49 | 0 → 0 |

- **Clearing the frame** was most of every frame: `SDL_FillRect` writes the whole frame with
  non-temporal stores (about 1.3 ms at 1920 × 1080). The canvas now remembers the places it drew
  since the last fill (clipped bounding boxes of every primitive and text) and a fill in the same
  colour clears only those; past half the frame, or after a dim, resize or a fill of another
  colour, it clears everything. The pixels are those of a full clear: a test draws every frame of
  a busy run (rings, black hole, pause dimming, resizes) and random primitives on and off the
  frame edges both ways and compares every pixel.
- **Text**: only the inked part of a cached text is copied (found once when it is rendered), and
  the copy is our own SSE2 loop that skips clear and copies opaque pixel groups and blends the
  rest with SDL's own formula. Before the first text on a frame format it blends a probe of every
  alpha both ways and falls
  back to `SDL_BlitSurface` if any pixel differs; the frame test above compares with SDL's blend.
- **Text cache**: an LRU of 2,048 fixed slots with an open-addressing index, made once, so a
  miss during play (a new score) allocates nothing of ours; steady-state hit rate above 99 %.
- **The pause overlay** dims the frame four pixels at a time with the exact division by 255,
  and, since black over a black frame changes only what was drawn, it dims only each row's
  drawn span and keeps the record of drawn places, so the next frame's clear stays partial.
- **Small filled circles** (every bullet) use half-widths worked out once with the same `sqrt`,
  and colours are mapped without a call into SDL.
- **No allocation per frame**: the HUD builds its lines in a stack buffer; a run's reset makes
  room in every list for the heaviest waves.
- **Collision and gravity searches** read a packed copy of the enemies' positions in list order
  instead of the large `Enemy` records. Same order, same arithmetic, same results: the run
  digest after 600 frames of every scenario is unchanged, and the unit tests pin ties and order.
- Kept as they are, on purpose: `hypot` (the game's own, `pmath::hypot`: a faster square root
  could differ in the last bit and change a later hit), and every all-pairs pass (no spatial
  index: the packed scans are fast enough and keep the order of hits by construction).

## The running program

**Method.** `brakka_process <menu|wave1|peak> <w> <h> <seconds> [scale]` (bench/process_main.cpp) runs
the real platform layer, as `main()` does: the window, its surface and the canvas on it, the
present and the pacer. `menu` is a started game at the title menu driven by `iterate`; `wave1`
and `peak` are the benchmark scenarios above, stepped and drawn into the window's canvas every
frame with their load held. It plays one unmeasured second, then the asked seconds, and prints
the CPU time of the process over the measured wall time (getrusage, every thread), its peak
resident set, the intervals between presents (median, p99, max, how many over 25 ms, the
shortest time 60 intervals took: under 1000 ms would be more than 60 presents in a second) and
how late the pacer woke after its deadlines. With a scale s the window is w × h and the game's
frame w/s × h/s, each of its pixels presented as an s × s block (the zoom's rows, "s=2").
`scripts/bench.sh process [SECONDS]` starts an
Xvfb of 3840 × 2160 × 24 and plays every row (audio: SDL's dummy driver); the "X server CPU" column is
what Xvfb spent meanwhile, from /proc. `SDL_FRAMEBUFFER_ACCELERATION=1` in the environment
forces SDL's texture framebuffer: those rows are the comparison.

**Before and after**, 6 s per row, on a busy machine (load average 5–10 from other builds on
its 2 cores, so the interval columns are disturbed; CPU and memory are the process's own):

| Row | before: CPU | before: memory | before: interval p99 | after: CPU | after: memory | after: interval p99 |
|---|---:|---:|---:|---:|---:|---:|
| menu, 960 × 540 | 41.1 % | 108.8 MB | 28.0 ms | 1.35 % | 18.6 MB | 21.3 ms |
| wave 1, 960 × 540 | 38.0 % | 110.8 MB | 53.8 ms | 1.94 % | 21.0 MB | 20.7 ms |
| peak, 960 × 540 | 40.5 % | 117.3 MB | 42.1 ms | 8.34 % | 28.9 MB | 22.6 ms |
| menu, 1920 × 1080 | 24.7 % ¹ | 133.2 MB | 159.8 ms | 1.53 % | 25.3 MB | 20.1 ms |
| wave 1, 1920 × 1080 | 28.1 % ¹ | 134.3 MB | 198.7 ms | 2.00 % | 26.8 MB | 21.6 ms |
| peak, 1920 × 1080 | 46.1 % ¹ | 138.2 MB | 72.2 ms | 11.98 % | 33.3 MB | 46.0 ms |

¹ The texture framebuffer could not keep 60 fps at 1920 × 1080 here (median interval 46–77 ms),
so it did less work per second than the game asks.

Where the cost went, and what changed:

- **The pacer spun** the last 2 ms of every frame (about 12 % of a core). It now sleeps to the
  frame's absolute deadline with `clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME)` and never
  spins; the deadlines are `FrameDeadline`'s as before (one period apart, reset after a late
  frame, so no catch-up burst). An interrupted sleep (EINTR) sleeps again to the same deadline;
  a clock that went back waits one period, not the jump. Tests drive it with a scripted clock.
- **Wake-up error** on this machine (how late `clock_nanosleep` returned after the deadline, all
  rows): median 110–130 µs (the kernel's default 50 µs timer slack plus the wake-up), p99 0.15 ms
  when our two cores were free and 3–7 ms while the other builds held them. Since deadlines are
  absolute, a late wake delays one present and never the next deadline.
- **SDL's texture framebuffer** (its default on X11) draws the window surface through a GL
  renderer: on this machine, without a GPU driver, Mesa's software GL, about 90 MB resident and
  a quarter of a core; with a driver it is still a full-frame upload every frame and ignores the
  rectangles it is given. On X11 the game now asks for the driver's own framebuffer
  (`SDL_HINT_FRAMEBUFFER_ACCELERATION` = 0 at default priority: SDL refuses a hint below
  override priority when the variable is in the environment, so a user's own
  `SDL_FRAMEBUFFER_ACCELERATION` still wins; a test checks it). SDL's X11 framebuffer is a shared-memory
  image (MIT-SHM) when the display is local and a plain `XPutImage` otherwise; without MIT-SHM
  (Xvfb `-extension MIT-SHM`) it still costs far less than the texture path (menu 1.8 % against
  25.5 %, peak at 1920 × 1080 17.6 % against 35.8 %), so it stays the choice there. Other video
  drivers (Wayland, KMS/DRM) keep SDL's default. Should the display give no window surface with
  it, video starts again with SDL's default and the game goes on.
- **Only changed pixels are sent.** The canvas already recorded where it drew since the last
  fill; it now also records, on a grid of 32 × 32 tiles, every place it wrote since the last
  present (drawn, cleared, dimmed). A present sends those tiles as rectangles
  (`SDL_UpdateWindowSurfaceRects`; runs in a row of tiles joined, and joined across rows where
  they line up), nothing when nothing changed, and the whole frame after a resize, when the
  window was uncovered (`SDL_WINDOWEVENT_EXPOSED`), or when more than half of the tiles changed.
  A test plays the menu, the settings, a busy run with rings, pause dimming and two resizes
  into a "window" that keeps only what was sent and compares every pixel after every frame;
  the screenshots taken from the real X11 window under Xvfb are unchanged.
- **What remains** at the peak (perf on the paced process at 1920 × 1080): the frame's own
  drawing, with caches cold after each sleep — the whole-frame clear (more than half the frame
  is drawn, so the canvas clears it all), text and filled circles — and, in the X server,
  copying the whole 1920 × 1080 frame each present.
NOTES
} > "$BUILD/performance.md"
echo "written to $BUILD/performance.md" >&2
if [ "$WRITE_DOC" = 1 ]; then
    cp "$BUILD/performance.md" docs/performance.md
    echo "written to docs/performance.md" >&2
fi
