#!/usr/bin/env bash
# Reading valgrind's log: every process's summary counts, the game's and a forked child's alike.
source "$(dirname "$0")/lib.sh"

summary() {  # summary PID ERRORS DEFINITE INDIRECT: one process's closing lines
    printf '==%s==    definitely lost: %s bytes in 1 blocks\n==%s==    indirectly lost: %s bytes in 0 blocks\n' \
        "$1" "$3" "$1" "$4"
    printf '==%s== ERROR SUMMARY: %s errors from 1 contexts (suppressed: 2 from 2)\n' "$1" "$2"
}
# check NAME WANT(clean|findings) SUMMARY-ARGS...: a log of one or two processes
check() {
    local name=$1 want=$2 log="$WORK/$1.log" got
    shift 2
    : >"$log"
    while [ $# -gt 0 ]; do
        summary "$1" "$2" "$3" "$4" >>"$log"
        shift 4
    done
    got=$(valgrind_findings "$log")
    if [ "$want" = clean ]; then
        [ -z "$got" ] || fail "$name: findings in a clean log: $got"
    else
        [ -n "$got" ] || fail "$name: no findings in: $(cat "$log")"
    fi
}
check "one clean process" clean 10 0 0 0
check "two clean processes" clean 10 0 0 0 11 0 0 0
check "errors in the game" findings 10 3 0 0
check "a leak in the game" findings 10 0 48 0
check "an indirect leak in the game" findings 10 0 0 1,024
check "a leak in the child, the game clean" findings 10 0 0 0 11 0 48 0
check "errors in the child, the game clean" findings 10 0 0 0 11 1 0 0
check "a leak in the game, the child clean" findings 10 0 16 0 11 0 0 0
: >"$WORK/empty.log"
[ -z "$(valgrind_findings "$WORK/empty.log")" ] || fail "findings in a log with no summary"
echo "ok: every process's errors and leaks are found, clean logs pass"
