#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a player's build from scratch first,
# timed, as the yardstick of the rest; unit, end-to-end, package, build, the benchmark smoke run
# and the fuzzer in Release; then an arm64 build under qemu, the unit tests again under ASan +
# UBSan, and the web page under Node and in the browsers, each of which must replay the Release
# build's digest sequence. Ends with each phase's time.
# Every build's options are those of its preset in CMakePresets.json, which sets every option, so
# a build directory configured by anything else (an older script, a hand-run cmake) cannot
# silently keep one.
# Phases that leave a core idle run beside others: the web libraries' configure (one process)
# beside the Release build, the fuzzer beside the Release tests, the arm64 check (its run under
# qemu is one process) beside the sanitizer build. Their output goes to build/test-logs/ and is
# shown when they fail.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages "${PLAY_PKGS[@]}" "${TEST_PKGS[@]}" "${WEB_PKGS[@]}" "${ARM64_PKGS[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
release=build/release
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# The package test builds a .deb, which needs a packager to sign it: the tests sign as
# themselves unless the one running them is a packager.
export DEBFULLNAME=${DEBFULLNAME:-Brakka+ test build} DEBEMAIL=${DEBEMAIL:-tests@brakka.invalid}

# ---- phases, their times and the summary ----
phase_names=()
phase_times=()
started=$EPOCHREALTIME
since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }
clock() { awk -v s="$1" 'BEGIN { printf "%d:%04.1f", int(s / 60), s - 60 * int(s / 60) }'; }
record() { phase_names+=("$1"); phase_times+=("$2"); }
# phase NAME CMD...: runs CMD in the foreground and records its time.
phase() {
    local name=$1 t=$EPOCHREALTIME
    shift
    echo "== $name"
    "$@"
    record "$name" "$(since "$t")"
}

# Background phases: each in a process group of its own, so a failure elsewhere stops them whole.
declare -A bg_pid=() bg_name=() bg_started=()
slug() { tr -c 'a-zA-Z0-9\n' '-' <<<"$1" | tr -s '-' | sed 's/^-//; s/-$//'; }
# start NAME CMD...: runs CMD beside what follows, its output in build/test-logs/.
start() {
    local name=$1 key
    shift
    key=$(slug "$name")
    echo "== $name (beside the next phases; $logs/$key.log)"
    set -m
    "$@" >"$logs/$key.log" 2>&1 &
    bg_pid[$key]=$!
    set +m
    bg_name[$key]=$name
    bg_started[$key]=$EPOCHREALTIME
}
# finish NAME: waits for it, shows its output, records its time from its start.
finish() {
    local name=$1 key rc=0
    key=$(slug "$name")
    wait "${bg_pid[$key]}" || rc=$?
    unset "bg_pid[$key]"
    echo "== $name (ran beside the phases above)"
    cat "$logs/$key.log"
    record "$name (beside)" "$(since "${bg_started[$key]}")"
    if (( rc != 0 )); then
        echo "test.sh: $name failed ($rc)" >&2
        exit "$rc"
    fi
}

summary() {
    local rc=$? key i total yard
    for key in "${!bg_pid[@]}"; do
        kill -- -"${bg_pid[$key]}" 2>/dev/null || true
        echo "test.sh: stopped ${bg_name[$key]}; its output is in $logs/$key.log" >&2
    done
    total=$(since "$started")
    echo
    echo "== Phases (wall time; a phase marked beside ran alongside the ones between its start and its end)"
    for i in "${!phase_names[@]}"; do
        printf '   %-62s %9s\n' "${phase_names[$i]}" "$(clock "${phase_times[$i]}")"
    done
    printf '   %-62s %9s\n' "Total" "$(clock "$total")"
    yard=${phase_times[0]:-0}
    if [[ ${phase_names[0]:-} == "$yardstick" ]] && awk -v y="$yard" 'BEGIN { exit !(y > 0) }'; then
        awk -v t="$total" -v y="$yard" 'BEGIN { printf "   %.1f play builds (the play build from scratch took %.1f s)\n", t / y, y }'
    fi
    (( rc == 0 )) || echo "test.sh: failed ($rc)" >&2
}
trap summary EXIT

# ---- a player's build from scratch: the yardstick, with nothing beside it ----
# The packager's first build too: the package test builds a second one elsewhere and compares.
yardstick="Play build from scratch (cmake --preset play, cmake --build)"
play_tree=build/test-play
rm -rf "$play_tree"
# As a player builds it (ninja's own parallelism), in a folder of its own.
play_build() {
    cmake --preset play -B "$play_tree" >/dev/null
    cmake --build "$play_tree"
}
phase "$yardstick" play_build
export BRAKKA_PACKAGE_FIRST_BUILD=$PWD/$play_tree

# ---- the web libraries, configured one process at a time, beside the Release build ----
web_libraries() {
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    WEB_DEPS=$PWD/build/web-deps
    source scripts/web_deps.sh
    web_build_deps
    echo "built or already there: $WEB_DEPS/prefix"
}
start "Web libraries (scripts/web_deps.sh)" web_libraries

quiet() { "$@" >/dev/null; }
phase "Release configure" quiet cmake --preset release
# The fuzzer builds a clang tree of its own and runs for 60 s on one core: beside the Release
# build and its tests.
start "Fuzzer (ctest -L fuzz)" ctest --preset release -L fuzz
phase "Release build" cmake --build --preset release -j "$jobs"
phase "Release tests (all but the fuzzer)" ctest --preset release -j "$jobs" -LE fuzz
finish "Fuzzer (ctest -L fuzz)"

start "arm64 build under qemu: the Release build's digest sequence" tests/arm64/digest_check.sh "$release" build/arm64

phase "Sanitizer configure (ASan + UBSan)" quiet cmake --preset asan
phase "Sanitizer build" cmake --build --preset asan -j "$jobs"
phase "Sanitizer tests" ctest --preset asan -j "$jobs"
finish "arm64 build under qemu: the Release build's digest sequence"

# After the desktop's results, so those are printed first; a failure names its step.
finish "Web libraries (scripts/web_deps.sh)"
phase "Web build" scripts/web.sh
phase "Web tests" tests/web/browser_tests.sh build/web "$release" build/web-build
