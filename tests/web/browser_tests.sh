#!/usr/bin/env bash
# The web build's tests, one named step after another; the first that fails stops the run with
# "failed step: NAME" and exit status 1. The page's own steps run in Chromium, Firefox and WebKit
# (browser_tests.js, engines.js), all engines even when one fails; each engine's failed steps are
# named at the end, with the steps each engine cannot run and why.
#   tests/web/browser_tests.sh <site dir (build/web)> <desktop build dir> [web build dir]
# The desktop build dir is a Release build with tests and benchmarks (build/release, as
# ./test.sh makes it): its brakka_shots draws the reference title menu under Xvfb and its
# brakka_tests the native digest sequence. The web build dir (default: build/web-build beside
# the site) holds the Node programs scripts/web.sh builds.
# Pictures, logs and sequences are kept in <site dir>/../web-test/.
set -euo pipefail
site=$(cd "${1:?usage: browser_tests.sh <site dir> <desktop build dir> [web build dir]}" && pwd)
desktop=$(cd "${2:?usage: browser_tests.sh <site dir> <desktop build dir> [web build dir]}" && pwd)
web_build=$(cd "${3:-$site/../web-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(cd "$site/.." && pwd)/web-test
rm -rf "$out"
mkdir -p "$out"

current=""
pulse_pid=""
cleanup() {
    local rc=$?
    set +e
    if [[ -n $pulse_pid ]]; then
        kill "$pulse_pid" 2>/dev/null
        wait "$pulse_pid" 2>/dev/null
    fi
    if [[ $rc -ne 0 && -n $current ]]; then
        echo "browser_tests.sh: failed step: $current (evidence in $out)" >&2
    fi
    exit $rc
}
trap cleanup EXIT
step() {
    current=$1
    echo "== $current"
}

step "puppeteer-core from the lock file"
if ! command -v npm >/dev/null; then
    source "$root/scripts/deps.sh"
    ensure_packages npm
fi
if [[ ! -d $here/node_modules/puppeteer-core ]]; then
    (cd "$here" && npm ci --no-audit --no-fund >"$out/npm.log" 2>&1) || { tail -n 20 "$out/npm.log" >&2; exit 1; }
fi

step "the desktop build's title menu (brakka_shots under Xvfb)"
[[ -x $desktop/bench/brakka_shots ]] || { echo "no $desktop/bench/brakka_shots" >&2; exit 1; }
"$root/scripts/shots.sh" "$desktop/bench/brakka_shots" "$out/desktop" 960x540 >"$out/shots.log" 2>&1 ||
    { cat "$out/shots.log" >&2; exit 1; }
[[ -s $out/desktop/01-menu.png ]] || { echo "no title menu picture" >&2; exit 1; }

# Firefox opens no audio context without an audio device: a PulseAudio server of the run's own
# with a null sink (a real device that plays to nowhere), for every engine alike.
step "a PulseAudio server with a null sink, for the engines' sound"
pulse_dir="$out/pulse"
mkdir -p "$pulse_dir/run"
HOME="$pulse_dir" XDG_RUNTIME_DIR="$pulse_dir/run" pulseaudio --daemonize=no --exit-idle-time=-1 --system=false -n \
    --load=module-null-sink --load="module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" \
    --log-target=file:"$pulse_dir/log" >/dev/null 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do
    [[ -S $pulse_dir/native ]] && break
    sleep 0.1
done
[[ -S $pulse_dir/native ]] || { cat "$pulse_dir/log" >&2; exit 1; }
export PULSE_SERVER="unix:$pulse_dir/native"

# One engine after another, each in its own Node process with its own browser; every engine runs
# even when one fails, and the run ends naming each engine's failed steps.
# BRAKKA_ENGINES="firefox webkit": only those engines.
failures=()
for engine in ${BRAKKA_ENGINES:-chromium firefox webkit}; do
    step "the page in $engine"
    t0=$(date +%s)
    rc=0
    nice -n 10 node "$here/browser_tests.js" "$engine" "$site" "$out/desktop/01-menu.png" "$out/$engine" \
        2>&1 | tee "$out/$engine.log" || rc=$?
    echo "the page in $engine: $(($(date +%s) - t0)) s"
    if [[ $rc -ne 0 ]]; then
        lines=$(sed -n "s/^  $engine failed: //p" "$out/$engine.log")
        [[ -n $lines ]] || lines="(the run itself ended with status $rc, see $out/$engine.log)"
        while IFS= read -r l; do failures+=("$engine: $l"); done <<<"$lines"
    fi
done
echo "== steps each engine cannot run"
for engine in ${BRAKKA_ENGINES:-chromium firefox webkit}; do
    grep "^  $engine cannot run: " "$out/$engine.log" || echo "  $engine: every step runs"
done
if [[ ${#failures[@]} -gt 0 ]]; then
    echo "== failed in the engines (the steps after these still run)"
    printf '  %s\n' "${failures[@]}"
fi

step "the digest sequence under Node against the native one"
"$here/digest_check.sh" "$web_build" "$desktop" "$out/digest"

# The frame-cost program the measurements time (tests/web/measure.sh): it runs under Node and
# plays the native one's game.
step "the frame-cost program under Node against the native one"
run_digest() { "$@" peak 320 180 20 step 2>&1 | sed -n 's/^run digest: //p'; }
native_run=$(run_digest "$desktop/bench/brakka_profile")
web_run=$(run_digest node --no-experimental-fetch "$web_build/brakka_profile_node.js")
[[ -n $native_run && $web_run == "$native_run" ]] ||
    { echo "frame-cost program: run digest '$web_run' under Node, '$native_run' native" >&2; exit 1; }
echo "the frame-cost program under Node: the same run ($web_run)"

if [[ ${#failures[@]} -gt 0 ]]; then
    printf 'failed in %s\n' "${failures[@]}" >&2
    current="the page in the engines (${#failures[@]} steps failed)"
    exit 1
fi

current=""
echo "browser_tests.sh: every step passed"
