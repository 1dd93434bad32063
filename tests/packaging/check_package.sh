#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, then checks what it
# ships, that lintian finds nothing to warn about, and that an installed tree passes
# the desktop and AppStream validators.
# Usage: check_package.sh BUILD_DIR
# Needs: cpack, dpkg-deb, dpkg-parsechangelog (dpkg-dev), lintian, groff (groff-base),
#        desktop-file-validate (desktop-file-utils), appstreamcli (appstream).
set -euo pipefail

build=${1:?usage: check_package.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
id=io.github.brakka.Gloomvault
sizes=(48 64 128 256)

for tool in cpack dpkg-deb dpkg-parsechangelog lintian groff desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done
[[ -f $build/CPackConfig.cmake ]] || { echo "$build is not a configured build tree" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# ---- the package ----
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ -n $version ]] || { echo "no CPACK_PACKAGE_VERSION in CPackConfig.cmake" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; echo "cpack failed" >&2; exit 1; }
shopt -s nullglob
debs=("$work"/pkg/*.deb)
shopt -u nullglob
(( ${#debs[@]} == 1 )) || { echo "expected one .deb, found: ${debs[*]:-none}" >&2; exit 1; }
deb=${debs[0]}

arch=$(dpkg-deb -f "$deb" Architecture)
[[ $(basename "$deb") == "brakka_${version}_${arch}.deb" ]] \
  || fail "package file is $(basename "$deb"), expected brakka_${version}_${arch}.deb"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == brakka ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', project says $version"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libc6; do
  # a whole package name in the comma-separated list, optionally with a version
  grep -Eq "(^|, *)${lib//./\\.}( \(|,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -c "$deb" >"$work/contents"
expect_entry() { # mode-prefix path
  grep -Eq "^$1 .* \./usr/$2\$" "$work/contents" || fail "package lacks $2 (mode $1)"
}
expect_entry '-rwxr-xr-x' games/brakka
expect_entry '-rw-r--r--' "share/applications/$id.desktop"
expect_entry '-rw-r--r--' "share/metainfo/$id.metainfo.xml"
expect_entry '-rw-r--r--' "share/icons/hicolor/scalable/apps/$id.svg"
expect_entry '-rw-r--r--' share/doc/brakka/copyright
expect_entry '-rw-r--r--' share/doc/brakka/changelog.gz
expect_entry '-rw-r--r--' share/man/man6/brakka.6.gz
for n in "${sizes[@]}"; do
  expect_entry '-rw-r--r--' "share/icons/hicolor/${n}x${n}/apps/$id.png"
done

# The raster icons must really be PNGs of their nominal size.
dpkg-deb -x "$deb" "$work/unpacked"
be32() { od -An -tu1 -j"$2" -N4 "$1" | awk '{print ($1*16777216)+($2*65536)+($3*256)+$4}'; }
for n in "${sizes[@]}"; do
  png="$work/unpacked/usr/share/icons/hicolor/${n}x${n}/apps/$id.png"
  [[ -f $png ]] || continue
  [[ $(od -An -c -j1 -N3 "$png" | tr -d ' ') == PNG ]] || { fail "${n}x${n} icon is not a PNG"; continue; }
  w=$(be32 "$png" 16); h=$(be32 "$png" 20)
  [[ $w == "$n" && $h == "$n" ]] || fail "${n}x${n} icon is ${w}x${h}"
done
[[ -x $work/unpacked/usr/games/brakka ]] && file_type=$(head -c4 "$work/unpacked/usr/games/brakka" | od -An -c | tr -d ' ')
[[ ${file_type:-} == 177ELF ]] || fail "usr/games/brakka is not an ELF executable"

# ---- lintian: no error, no warning ----
# Info and pedantic tags are shown for the log but do not fail the check.
lintian --fail-on error,warning --display-info --pedantic "$deb" 2>"$work/lintian.err" \
  || { cat "$work/lintian.err" >&2; fail "lintian reports errors or warnings"; }

# ---- the documents ----
doc=$work/unpacked/usr/share/doc/brakka

# Compressed as with gzip -n: no file name and no time stamp in the header, so the
# bytes depend on the text alone; and the text is the one in packaging/.
check_gz() { # installed.gz source
  [[ -f $1 ]] || return 0 # reported missing above
  local flags mtime
  flags=$(od -An -tu1 -j3 -N1 "$1" | tr -d ' ')
  mtime=$(od -An -tu4 -j4 -N4 "$1" | tr -d ' ')
  (( (flags & 8) == 0 )) || fail "${1##*/} stores a file name"
  [[ $mtime == 0 ]] || fail "${1##*/} stores a time stamp ($mtime)"
  gzip -dc "$1" | cmp -s - "$2" || fail "${1##*/} is not $2 compressed"
}
check_gz "$doc/changelog.gz" "$build/packaging/changelog.signed"
check_gz "$work/unpacked/usr/share/man/man6/brakka.6.gz" "$source_dir/packaging/brakka.6"

if [[ -f $doc/changelog.gz ]]; then
  gzip -dc "$doc/changelog.gz" >"$work/changelog"
  [[ $(dpkg-parsechangelog -l "$work/changelog" -S Source) == brakka ]] \
    || fail "changelog is not for brakka"
  [[ $(dpkg-parsechangelog -l "$work/changelog" -S Version) == "$version" ]] \
    || fail "changelog's latest version is $(dpkg-parsechangelog -l "$work/changelog" -S Version), project says $version"
  # The packager signs the entry and is the package's maintainer.
  maintainer=$(dpkg-deb -f "$deb" Maintainer)
  [[ $(dpkg-parsechangelog -l "$work/changelog" -S Maintainer) == "$maintainer" ]] \
    || fail "changelog signed by $(dpkg-parsechangelog -l "$work/changelog" -S Maintainer), package maintained by $maintainer"
fi

man=$work/unpacked/usr/share/man/man6/brakka.6.gz
if [[ -f $man ]]; then
  gzip -dc "$man" >"$work/brakka.6"
  groff -w all -w mac -man -Tutf8 "$work/brakka.6" >/dev/null 2>"$work/groff.err"
  [[ ! -s $work/groff.err ]] || { cat "$work/groff.err" >&2; fail "the manual page renders with warnings"; }
  grep -Eq "^\.TH BRAKKA 6 .*\b${version//./\\.}\b" "$work/brakka.6" \
    || fail "the manual page's title line does not name version $version"
fi

# The copyright file covers the game under the licence in LICENSE and the embedded font
# under the licence its Debian package states.
license_text() { # copyright-file short-name: the licence's text, continuation marks removed
  awk -v name="$2" '
    $0 == "License: " name { on = 1; next }
    on && /^ / { line = substr($0, 2); print (line == "." ? "" : line); next }
    on { on = 0 }' "$1"
}
copyright=$doc/copyright
if [[ -f $copyright ]]; then
  head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "copyright is not in the machine-readable format"
  # LICENSE's text from the permission notice on (the title and copyright line differ in form).
  sed -n '/^Permission/,$p' "$source_dir/LICENSE" >"$work/license.expected"
  license_text "$copyright" Expat >"$work/license.actual"
  cmp -s "$work/license.expected" "$work/license.actual" \
    || fail "copyright's Expat text differs from LICENSE"

  font=$(sed -n 's/^BRAKKA_FONT_FILE:FILEPATH=//p' "$build/CMakeCache.txt")
  grep -Eq "^Files:.*\b${font##*/}\b" "$copyright" || fail "copyright has no Files entry for the embedded ${font##*/}"
  font_pkg=$(dpkg-query -S "$font" 2>/dev/null | sed -n '1s/:.*//p')
  font_copyright=/usr/share/doc/$font_pkg/copyright
  if [[ -n $font_pkg && -f $font_copyright ]]; then
    font_license=$(awk '/^Files: \*$/ { on = 1 } on && /^License: / { print substr($0, 10); exit }' "$font_copyright")
    license_text "$font_copyright" "$font_license" >"$work/font.expected"
    license_text "$copyright" "$font_license" >"$work/font.actual"
    [[ -s $work/font.expected ]] && cmp -s "$work/font.expected" "$work/font.actual" \
      || fail "copyright lacks the $font_license licence text of $font_pkg"
  fi
else
  fail "package lacks its copyright file"
fi

# ---- an install tree ----
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
root=$work/root/usr
desktop=$root/share/applications/$id.desktop
metainfo=$root/share/metainfo/$id.metainfo.xml

if [[ -f $desktop ]]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
  # The entry must launch what is installed and name an installed icon.
  # Under /usr the game goes to /usr/games, which Debian puts on every user's PATH.
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [[ -n $exec_name && -x $root/games/$exec_name ]] || fail "Exec=$exec_name is not an installed program"
  icon_name=$(sed -n 's/^Icon=//p' "$desktop")
  [[ -f $root/share/icons/hicolor/scalable/apps/$icon_name.svg ]] || fail "Icon=$icon_name has no installed icon"
else
  fail "install tree lacks $id.desktop"
fi

if [[ -f $metainfo ]]; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $id.metainfo.xml"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "metainfo does not launch $id.desktop"
  grep -q "<binary>brakka</binary>" "$metainfo" || fail "metainfo does not provide the brakka binary"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
else
  fail "install tree lacks $id.metainfo.xml"
fi

# Any other prefix is a developer's: the executable goes to bin there.
cmake --install "$build" --prefix "$work/dev" >"$work/install-dev.log" 2>&1 \
  || { cat "$work/install-dev.log" >&2; fail "cmake --install --prefix $work/dev failed"; }
[[ -x $work/dev/bin/brakka && ! -e $work/dev/games ]] \
  || fail "under a prefix other than /usr the executable is not in bin/ alone"

if (( failures )); then
  echo "$failures packaging check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb") checked"
