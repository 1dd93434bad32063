#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, then checks what it
# ships and that an installed tree passes the desktop and AppStream validators.
# Usage: check_package.sh BUILD_DIR
# Needs: cpack, dpkg-deb, desktop-file-validate (desktop-file-utils),
#        appstreamcli (appstream).
set -euo pipefail

build=${1:?usage: check_package.sh BUILD_DIR}
build=$(cd "$build" && pwd)
id=io.github.brakka.Gloomvault
sizes=(48 64 128 256)

for tool in cpack dpkg-deb desktop-file-validate appstreamcli; do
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
expect_entry '-rwxr-xr-x' bin/brakka
expect_entry '-rw-r--r--' "share/applications/$id.desktop"
expect_entry '-rw-r--r--' "share/metainfo/$id.metainfo.xml"
expect_entry '-rw-r--r--' "share/icons/hicolor/scalable/apps/$id.svg"
expect_entry '-rw-r--r--' share/doc/brakka/LICENSE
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
[[ -x $work/unpacked/usr/bin/brakka ]] && file_type=$(head -c4 "$work/unpacked/usr/bin/brakka" | od -An -c | tr -d ' ')
[[ ${file_type:-} == 177ELF ]] || fail "usr/bin/brakka is not an ELF executable"

# ---- an install tree ----
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
root=$work/root/usr
desktop=$root/share/applications/$id.desktop
metainfo=$root/share/metainfo/$id.metainfo.xml

if [[ -f $desktop ]]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
  # The entry must launch what is installed and name an installed icon.
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [[ -n $exec_name && -x $root/bin/$exec_name ]] || fail "Exec=$exec_name is not an installed program"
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

if (( failures )); then
  echo "$failures packaging check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb") checked"
