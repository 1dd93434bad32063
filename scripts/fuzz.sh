#!/usr/bin/env bash
# Builds the libFuzzer target with clang (ASan + UBSan) and fuzzes the main-loop iteration for a
# bounded time. Exits non-zero on any crash, hang, broken invariant or sanitizer report; the input
# that caused it is left in the build directory's artifacts/.
#   scripts/fuzz.sh [SECONDS]        default 60
#   BRAKKA_FUZZ_BUILD=dir            build directory (default build/fuzz)
#   BRAKKA_FUZZ_CORPUS=dir           working corpus (default fuzz/corpus-work, not committed)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${BRAKKA_FUZZ_BUILD:-build/fuzz}
work=${BRAKKA_FUZZ_CORPUS:-fuzz/corpus-work}

if ! command -v clang++ >/dev/null; then
    echo "SKIPPED: clang++ is not installed (Debian packages clang, libclang-rt-dev)"
    exit 77
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake --preset fuzz -B "$build" "${launcher[@]}" >/dev/null
cmake --build "$build" --target fuzz_iterate -j "$(nproc 2>/dev/null || echo 2)"

mkdir -p "$work" "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== fuzzing the main-loop iteration for ${seconds} s"
"$build/fuzz/fuzz_iterate" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -max_len=512 -len_control=0 \
    -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 -artifact_prefix="$build/artifacts/" \
    "$work" fuzz/corpus
