#!/usr/bin/env bash
# Two builds' digest sequences of the fixed scenario ("frame digest" a line) must be the same,
# frame for frame. Prints "same over N frames", or names the first frame that differs and fails.
# Usage: tests/compare_digests.sh <expected sequence> <sequence to check> [name of the second]
set -euo pipefail
want=${1:?usage: compare_digests.sh <expected sequence> <sequence to check> [name]}
got=${2:?usage: compare_digests.sh <expected sequence> <sequence to check> [name]}
name=${3:-$got}
[[ -s $want ]] || { echo "no sequence at $want" >&2; exit 1; }
[[ -s $got ]] || { echo "no sequence at $got" >&2; exit 1; }
first=$(awk 'NR == FNR { seen[FNR] = $0; n = FNR; next }
             !found && seen[FNR] != $0 { print "frame " FNR - 1 ": \"" seen[FNR] "\" expected, \"" $0 "\" found"; found = 1 }
             END { if (!found && FNR != n) print "the sequences have " n " and " FNR " lines" }' "$want" "$got")
if [[ -n $first ]]; then
    echo "$name parts from $want at $first" >&2
    exit 1
fi
echo "$name: the same sequence over $(wc -l <"$want") frames"
