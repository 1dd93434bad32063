#!/usr/bin/env bash
# The package is the same bytes whoever builds it, wherever and whenever. The play build is
# packaged twice as a packager does it (cmake --preset play, cmake --build --preset play,
# cpack -G DEB in build/play) and the two .debs must be identical:
#   first:  the repository itself, umask 022, UTC, the C locale; or the play tree that
#           BRAKKA_PACKAGE_FIRST_BUILD names, built from the repository (./test.sh's timed one);
#   second: a copy of the sources in another folder, a minute or more later, umask 002, a time
#           zone 14 hours east, a French locale.
# Also: configuring prints no warning, every date in the package is the last commit's (or
# SOURCE_DATE_EPOCH's), and lintian finds no error or warning in the package built at umask 002.
# When the bytes differ, diffoscope shows where.
# Usage: reproducible.sh WORK_DIR
# Needs: cmake, ninja, a C++ compiler, cpack's dpkg tools, lintian; diffoscope to explain a failure.
set -euo pipefail

work=${1:?usage: reproducible.sh WORK_DIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

export DEBFULLNAME=${DEBFULLNAME:-Brakka+ test build} DEBEMAIL=${DEBEMAIL:-tests@brakka.invalid}
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

# A French locale compiled into the work folder (no system locale is touched); the UTF-8 C
# locale where the definitions are missing.
second_locale=(LC_ALL=C.UTF-8)
mkdir -p "$work/locale"
if localedef -i fr_FR -f UTF-8 "$work/locale/fr_FR.UTF-8" >/dev/null 2>&1 ||
    [[ -f $work/locale/fr_FR.UTF-8/LC_CTYPE ]]; then
    second_locale=(LOCPATH="$work/locale" LC_ALL=fr_FR.UTF-8)
fi
first_env=(TZ=UTC0 LC_ALL=C)
# POSIX time zone strings, so no zone database is needed: 14 hours east of UTC.
second_env=(TZ=BRK-14 "${second_locale[@]}")

# configure LOG: fails on a configure that warns (a player can act on none).
no_warning() {
    if grep -q "CMake \(Deprecation \)\?Warning" "$1"; then
        cat "$1" >&2
        fail "configuring the play preset warns"
    fi
}

# ---- the first package ----
if [[ -n ${BRAKKA_PACKAGE_FIRST_BUILD:-} ]]; then
    first=$(cd "$BRAKKA_PACKAGE_FIRST_BUILD" && pwd)
    grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$first/CMakeCache.txt" ||
        fail "$first is not a tree of $root"
    grep -qx "BRAKKA_TESTS:BOOL=OFF" "$first/CMakeCache.txt" || fail "$first is not a play tree"
    echo "first build: $first"
else
    first=$work/first
    (cd "$root" && umask 022 && env "${first_env[@]}" cmake --preset play -B "$first") >"$work/first-configure.log" 2>&1 ||
        { cat "$work/first-configure.log" >&2; fail "configuring the first build failed"; }
    no_warning "$work/first-configure.log"
    (umask 022 && env "${first_env[@]}" cmake --build "$first") >"$work/first-build.log" 2>&1 ||
        { tail -n 30 "$work/first-build.log" >&2; fail "the first build failed"; }
fi
(cd "$first" && umask 022 && env "${first_env[@]}" cpack -G DEB -B "$work/first-package") >"$work/first-cpack.log" 2>&1 ||
    { cat "$work/first-cpack.log" >&2; fail "packaging the first build failed"; }
first_at=$(date +%s)
shopt -s nullglob
debs=("$work"/first-package/*.deb)
(( ${#debs[@]} == 1 )) || fail "expected one .deb from the first build, found: ${debs[*]:-none}"
first_deb=${debs[0]}

# ---- the second: a copy of the sources elsewhere, the packager's three commands ----
src=$work/elsewhere/brakka
mkdir -p "$src"
# What git ignores stays behind (builds, the fuzzer's corpus, the browser tests' modules).
tar -C "$root" --exclude='./build*' --exclude=./out --exclude=./fuzz/corpus-work \
    --exclude=./tests/web/node_modules --exclude=./Testing -cf - . | tar -C "$src" -xf -
(
    cd "$src"
    umask 002
    export "${second_env[@]}"
    cmake --preset play >"$work/second-configure.log" 2>&1 ||
        { cat "$work/second-configure.log" >&2; fail "configuring the second build failed"; }
    no_warning "$work/second-configure.log"
    cmake --build --preset play >"$work/second-build.log" 2>&1 ||
        { tail -n 30 "$work/second-build.log" >&2; fail "the second build failed"; }
    # A date taken from the clock at the minute would show only a minute later.
    wait_s=$((first_at + 61 - $(date +%s)))
    (( wait_s <= 0 )) || sleep "$wait_s"
    cd build/play
    cpack -G DEB >"$work/second-cpack.log" 2>&1 ||
        { cat "$work/second-cpack.log" >&2; fail "packaging the second build failed"; }
)
debs=("$src"/build/play/*.deb)
(( ${#debs[@]} == 1 )) || fail "expected one .deb from the second build, found: ${debs[*]:-none}"
second_deb=${debs[0]}
echo "packaged $(( $(date +%s) - first_at )) s apart"

# ---- the same bytes ----
if ! cmp -s "$first_deb" "$second_deb"; then
    if command -v diffoscope >/dev/null; then
        diffoscope "$first_deb" "$second_deb" >&2 || true
    else
        cmp -l "$first_deb" "$second_deb" | head -n 20 >&2 || true
    fi
    fail "two builds of the same sources give different packages"
fi

# ---- every date is the sources' ----
epoch=${SOURCE_DATE_EPOCH:-}
if [[ -z $epoch && $(git -C "$root" rev-parse --show-toplevel 2>/dev/null) == "$root" ]]; then
    epoch=$(git -C "$root" log -1 --format=%ct)
elif [[ -z $epoch ]]; then
    epoch=$(date -u -d "$(sed -n 's/^ -- .*  //p' "$root/packaging/changelog" | head -n1)" +%s)
fi
if [[ -n $epoch ]]; then
    want=$(date -u -d "@$epoch" '+%F %T')
    # The archive's members: a 60-byte header after the 8-byte magic, the date at 16 for 12.
    ar_date=$(dd if="$first_deb" bs=1 skip=24 count=12 status=none | tr -d ' ')
    [[ $ar_date == "$epoch" ]] || fail "the archive's first member is dated $ar_date, not $epoch"
    dates=$(dpkg-deb --fsys-tarfile "$first_deb" | TZ=UTC0 tar -tv --full-time | awk '{ print $4, $5 }' | sort -u)
    [[ $dates == "$want" ]] || fail "the package's files are dated $(tr '\n' ',' <<<"$dates") rather than $want"
    dates=$(dpkg-deb --ctrl-tarfile "$first_deb" | TZ=UTC0 tar -tv --full-time | awk '{ print $4, $5 }' | sort -u)
    [[ $dates == "$want" ]] || fail "the package's control files are dated $(tr '\n' ',' <<<"$dates") rather than $want"
fi

# ---- lintian at umask 002 ----
lintian --fail-on error,warning "$second_deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian reports errors or warnings on the package built at umask 002"; }

rm -rf "$work/elsewhere"
echo "ok: the package is the same bytes from two folders, umasks, time zones and locales"
