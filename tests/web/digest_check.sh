#!/usr/bin/env bash
# The fixed scenario's digest sequence (DigestSequence.FixedScenario) built with emscripten and
# run under Node must be the native Release build's, frame for frame over the whole run; when it
# is not, the first frame that differs is named.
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

[[ -f $web_build/brakka_digest_node.js ]] || fail "no $web_build/brakka_digest_node.js (scripts/web.sh builds it)"
[[ -x $desktop/tests/brakka_tests ]] || fail "no $desktop/tests/brakka_tests (a desktop build with BRAKKA_TESTS=ON)"

sequence native "$desktop/tests/brakka_tests"
sequence web node --no-experimental-fetch "$web_build/brakka_digest_node.js"
"$root/tests/compare_digests.sh" "$work/native.txt" "$work/web.txt" "the web build under Node"
