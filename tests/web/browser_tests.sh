#!/usr/bin/env bash
# The web build's tests, one named step after another; the first that fails stops the run with
# "failed step: NAME" and exit status 1.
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
server_pid=""
cleanup() {
    local rc=$?
    set +e
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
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

step "a local web server for the site (127.0.0.1)"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$out/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
    port=$(sed -n 's/.*port \([0-9][0-9]*\).*/\1/p' "$out/server.log" | head -n1)
    [[ -n $port ]] && break
    sleep 0.1
done
[[ -n $port ]] || { cat "$out/server.log" >&2; exit 1; }

step "the page in headless Chromium"
node "$here/browser_tests.js" "http://127.0.0.1:$port" "$site" "$out/desktop/01-menu.png" "$out"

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

current=""
echo "browser_tests.sh: every step passed"
