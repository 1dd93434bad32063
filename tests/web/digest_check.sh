#!/usr/bin/env bash
# The fixed scenario's digest sequence (DigestSequence.FixedScenario) built with emscripten and
# run under Node, against the native Release build's. They part at frame 0, for two reasons that
# this script pins down rather than assumes:
#   - the random engine's state is hashed through its text (Rng::draws_digest), and LLVM's
#     libc++ (the WebAssembly build's C++ library) writes a Mersenne Twister's state in another
#     order than GNU libstdc++ does: the same state, another text;
#   - musl's libm (the WebAssembly build's) and glibc's differ in the last bit of sin, cos,
#     atan2 and hypot for some arguments.
# So the same test is built natively twice more: with clang and libc++ against glibc's libm, and
# with clang and libc++ against musl's sin/cos/sincos/atan2/hypot compiled from emscripten's own
# musl sources. The second must replay the web sequence bit for bit over every frame; the first
# must part from it at a later frame, where the last bits of libm first reach the run.
# Usage: tests/web/digest_check.sh <web build dir (build/web-build)> <desktop build dir> <work dir>
set -euo pipefail
web_build=${1:?usage: digest_check.sh <web build dir> <desktop build dir> <work dir>}
desktop=${2:?usage: digest_check.sh <web build dir> <desktop build dir> <work dir>}
work=${3:?usage: digest_check.sh <web build dir> <desktop build dir> <work dir>}
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$work"
fail() { echo "digest check: $*" >&2; exit 1; }

# sequence NAME CMD...: runs the fixed scenario, its sequence into $work/NAME.txt.
sequence() {
    local name=$1
    shift
    BRAKKA_DIGEST_OUT=$work/$name.txt "$@" --gtest_filter=DigestSequence.FixedScenario >"$work/$name.log" 2>&1 ||
        fail "the fixed scenario failed in the $name build (see $work/$name.log)"
    [[ -s $work/$name.txt ]] || fail "the $name build wrote no sequence"
}
# first_difference A B: the first frame whose digest differs, or "none".
first_difference() {
    awk 'NR == FNR { seen[FNR] = $0; next }
         !found && seen[FNR] != $0 { split(seen[FNR], a, " "); print (a[1] == $1 ? $1 : "mismatched frame numbers"); found = 1 }
         END { if (!found) print "none" }' "$work/$1.txt" "$work/$2.txt"
}

[[ -f $web_build/brakka_digest_node.js ]] || fail "no $web_build/brakka_digest_node.js (scripts/web.sh builds it)"
[[ -x $desktop/tests/brakka_tests ]] || fail "no $desktop/tests/brakka_tests (a desktop build with BRAKKA_TESTS=ON)"
[[ -f $desktop/libbrakka_core.a ]] || fail "no $desktop/libbrakka_core.a"

sequence web node --no-experimental-fetch "$web_build/brakka_digest_node.js"
sequence native "$desktop/tests/brakka_tests"
[[ $(wc -l <"$work/web.txt") == $(wc -l <"$work/native.txt") ]] || fail "the sequences have different lengths"
web_vs_native=$(first_difference web native)
echo "   web and native parted at frame: $web_vs_native (of $(wc -l <"$work/native.txt"))"

# musl's libm as the WebAssembly build has it, compiled natively.
musl=/usr/share/emscripten/system/lib/libc/musl
mkdir -p "$work/musl-libm"
for f in sin cos sincos atan2 atan hypot __sin __cos __rem_pio2 __rem_pio2_large; do
    gcc -O2 -w -c -nostdinc -fno-builtin -ffp-contract=off -I"$musl/src/include" -I"$musl/src/internal" \
        -I"$musl/arch/emscripten" -I"$musl/arch/generic" -I"$musl/include" "$musl/src/math/$f.c" \
        -o "$work/musl-libm/$f.o" || fail "compiling musl's $f.c failed"
done

# The core, GoogleTest and the test with clang and libc++.
cxx=(clang++ -std=c++20 -stdlib=libc++ -O2)
mkdir -p "$work/libcxx"
# The core's folders as the build names them (cmake/check_layers.cmake).
printf 'include("%s")\nmessage("${BRAKKA_CORE_DIRS}")\n' "$root/cmake/check_layers.cmake" >"$work/core_dirs.cmake"
core_dirs=$(cmake -P "$work/core_dirs.cmake" 2>&1 | tr ';' ' ')
[[ $core_dirs == *base* && $core_dirs == *shell* ]] || fail "cannot read the core's folders: $core_dirs"
for dir in $core_dirs; do
    for src in "$root"/src/$dir/*.cpp; do
        obj=$work/libcxx/$dir-$(basename "$src" .cpp).o
        [[ $obj -nt $src ]] && continue
        echo "$src"
    done
done | xargs -r -P "$(nproc)" -I{} sh -c 'd=$(basename "$(dirname "$3")"); clang++ -std=c++20 -stdlib=libc++ -O2 -I"$1/src" -c "$3" -o "$2/libcxx/$d-$(basename "$3" .cpp).o"' _ "$root" "$work" {} ||
    fail "compiling the core with clang and libc++ failed"
core_objs=("$work"/libcxx/*.o)
gtest=/usr/src/googletest/googletest
[[ -f $work/gtest-all.oo ]] || "${cxx[@]}" -I$gtest/include -I$gtest -c $gtest/src/gtest-all.cc -o "$work/gtest-all.oo" ||
    fail "compiling GoogleTest with libc++ failed"
"${cxx[@]}" -I$gtest/include -c $gtest/src/gtest_main.cc -o "$work/gtest_main.oo"
"${cxx[@]}" -I$gtest/include -I"$root/src" -I"$root/tests" -c "$root/tests/test_determinism.cpp" -o "$work/determinism.oo"
"${cxx[@]}" "$work/determinism.oo" "${core_objs[@]}" "$work/gtest-all.oo" "$work/gtest_main.oo" -lpthread \
    -o "$work/libcxx_glibc" || fail "linking the libc++ test failed"
"${cxx[@]}" "$work/determinism.oo" "${core_objs[@]}" "$work"/musl-libm/*.o "$work/gtest-all.oo" "$work/gtest_main.oo" \
    -lpthread -o "$work/libcxx_musl" || fail "linking the libc++ test with musl's libm failed"
# The musl functions are the ones called: defined in the program itself, not taken from libm.so.
nm "$work/libcxx_musl" >"$work/libcxx_musl.symbols"
for fn in sin cos sincos atan2 hypot; do
    grep -qE " T $fn\$" "$work/libcxx_musl.symbols" || fail "$fn is not musl's in $work/libcxx_musl"
done
sequence libcxx_glibc "$work/libcxx_glibc"
sequence libcxx_musl "$work/libcxx_musl"

same_all=$(first_difference web libcxx_musl)
libm_frame=$(first_difference web libcxx_glibc)
echo "   web and native with libc++ and musl's libm parted at frame: $same_all"
echo "   web and native with libc++ and glibc's libm parted at frame: $libm_frame"
[[ $same_all == none ]] ||
    fail "with the web build's C++ library and libm, the native build still parts from the web at frame $same_all: something else differs"
if [[ $web_vs_native == none ]]; then
    echo "digest check: the web build replays the native sequence exactly"
    exit 0
fi
[[ $libm_frame != none && $libm_frame -gt 0 ]] ||
    fail "libc++ with glibc's libm parts from the web at frame $libm_frame; the libm reason does not hold"
# Same libm, another C++ library: that alone must part the runs where web and native part.
library_frame=$(first_difference native libcxx_glibc)
echo "   native with libstdc++ and with libc++ (both glibc's libm) parted at frame: $library_frame"
[[ $library_frame == "$web_vs_native" ]] ||
    fail "the C++ library alone parts the native runs at frame $library_frame, web and native part at $web_vs_native"
echo "digest check: web and native part at frame $web_vs_native, because libc++ writes the random engine's" \
     "state as another text (frame 0 on) and musl's libm rounds sin/cos/atan2/hypot otherwise (from frame $libm_frame):" \
     "with both as the web has them, the native build replays the web sequence over all $(wc -l <"$work/web.txt") frames"
