#!/usr/bin/env bash
# The real program's cost under Xvfb: brakka_process plays each scenario with the real platform
# layer for SECONDS and the table shows, per row, the CPU share of one core of the process (all its
# threads, getrusage), its peak resident memory, the intervals between presents, and the CPU the
# X server spent meanwhile (from /proc, to see what a present costs on the other side).
#   scripts/bench_process.sh BUILD_DIR [SECONDS]
# A row is "scenario width height [scale]": at a scale s the game's frame is 1/s of the window,
# each pixel presented as an s x s block. The X screen is 3840 x 2160, room for the largest row.
# PRESENT_PATHS="default texture direct" adds rows with SDL_FRAMEBUFFER_ACCELERATION forced to 1
# (SDL's texture framebuffer) and to 0 (the driver's own framebuffer).
set -euo pipefail
BUILD=$1
SECONDS_EACH=${2:-6}
PROCESS="$BUILD/bench/brakka_process"
PATHS=${PRESENT_PATHS:-default}
ROWS=${PROCESS_ROWS:-"menu 960 540|wave1 960 540|peak 960 540|menu 1920 1080|wave1 1920 1080|peak 1920 1080|peak 3840 2160 2|menu 3840 2160 2"}

work=$(mktemp -d)
cleanup() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp ${XVFB_ARGS:-} >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export BRAKKA_SCALE=1  # each row asks for its own scale

# CPU seconds the X server has used so far.
xvfb_cpu() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / hz }' "/proc/$xvfb_pid/stat"; }

echo "| Scenario | present path | CPU, share of one core | X server CPU | peak resident memory | present interval median | p99 | max | over 25 ms | shortest 60 intervals | pacer wake-up after deadline: median / p99 / max |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
IFS='|' read -ra rows <<<"$ROWS"
for p in $PATHS; do
    case $p in
        default) env_hint=() ;;
        texture) env_hint=(SDL_FRAMEBUFFER_ACCELERATION=1) ;;
        direct) env_hint=(SDL_FRAMEBUFFER_ACCELERATION=0) ;;
        *) echo "unknown present path $p" >&2; exit 2 ;;
    esac
    for row in "${rows[@]}"; do
        read -r scen w h scale <<<"$row"
        x0=$(xvfb_cpu)
        line=$(env "${env_hint[@]}" "$PROCESS" "$scen" "$w" "$h" "$SECONDS_EACH" "${scale:-1}" "$work/intervals.txt")
        x1=$(xvfb_cpu)
        echo "$line" | awk -v x0="$x0" -v x1="$x1" -v p="$p" -v secs="$SECONDS_EACH" '{
            for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
            # The X server also ran during the unmeasured first second and start-up.
            printf "| %s %s%s | %s%s | %.2f %% | %.1f %% | %.1f MB | %.2f ms | %.2f ms | %.2f ms | %d | %.1f ms | %.0f / %.0f / %.0f µs |\n",
                v["scenario"], v["size"], (v["scale"] > 1 ? " s=" v["scale"] : ""), v["path"], (p == "default" ? "" : " (forced)"), v["cpu_pct"],
                100 * (x1 - x0) / (secs + 1), v["rss_mb"], v["median_ms"], v["p99_ms"], v["max_ms"], v["over25"],
                v["shortest_60_ms"], v["wake_median_us"], v["wake_p99_us"], v["wake_max_us"]
        }'
    done
done
