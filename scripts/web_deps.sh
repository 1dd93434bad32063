# Sourced by scripts/web.sh: SDL2, SDL2_ttf (with FreeType) and SDL2_mixer for WebAssembly, built
# once from Debian's source packages into build/web-deps/prefix. apt works in a private directory
# of its own (sources list, lists, cache), so the system's sources are never touched.

# Debian's emscripten runs on Debian's Python. Its wrapper otherwise takes the first python3 on
# PATH, and a version manager's shim there adds a third of a second to every emcc call, of which
# a library's configure alone makes hundreds.
if [[ -z ${EMSDK_PYTHON:-} && -x /usr/bin/python3 ]]; then
    export EMSDK_PYTHON=/usr/bin/python3
fi

# run CMD...: runs it quietly; on failure prints the exact command and its log's tail, and stops.
web_run() {
    local log=$WEB_DEPS/last-step.log
    if ! "$@" >"$log" 2>&1; then
        tail -n 30 "$log" >&2
        echo "web.sh: failed: $*" >&2
        echo "web.sh: (full output in $log)" >&2
        exit 1
    fi
}

# The Debian archives the system installs from, as deb-src lines: every "deb" entry of the
# one-line and of the deb822 sources whose URI is a Debian archive (main, updates, security), so
# the sources match the binaries installed. Nothing when there is none.
web_debsrc_lines() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $f ]] || continue
        awk '$1 == "deb" && /debian(-security)?\/? / { sub(/^deb /, "deb-src "); print }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        awk -v RS= '/(^|\n)Types:[^\n]*deb/ {
            n = split($0, l, "\n"); uris = ""; suites = ""; comps = ""; key = ""
            for (k = 1; k <= n; k++) {
                if (l[k] ~ /^URIs:/) uris = substr(l[k], 6)
                if (l[k] ~ /^Suites:/) suites = substr(l[k], 8)
                if (l[k] ~ /^Components:/) comps = substr(l[k], 12)
                if (l[k] ~ /^Signed-By:/) key = substr(l[k], 11)
                if (l[k] ~ /^Enabled:[ \t]*no/) uris = ""
            }
            gsub(/^[ \t]+/, "", key)
            nu = split(uris, u, " "); ns = split(suites, s, " ")
            for (i = 1; i <= nu; i++) {
                if (u[i] !~ /debian(-security)?\/?$/) continue
                for (j = 1; j <= ns; j++)
                    print "deb-src " (key != "" ? "[signed-by=" key "] " : "") u[i] " " s[j] comps
            }
        }' "$f"
    done
}

# web_fetch_source PACKAGE DIRVAR: unpacks Debian's source of PACKAGE (patches applied) under
# $WEB_DEPS/src once; sets DIRVAR to its directory.
web_fetch_source() {
    local pkg=$1 __var=$2 dir
    dir=$(find "$WEB_DEPS/src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-[0-9]*" 2>/dev/null | head -n1)
    if [[ -z $dir ]]; then
        (cd "$WEB_DEPS/src" && web_run apt-get "${WEB_APT[@]}" source "$pkg")
        dir=$(find "$WEB_DEPS/src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
        [[ -n $dir ]] || { echo "web.sh: apt-get source $pkg unpacked nothing in $WEB_DEPS/src" >&2; exit 1; }
    fi
    printf -v "$__var" '%s' "$dir"
}

# web_cmake_build NAME SRC ARGS...: emcmake configure, build and install into the prefix.
web_cmake_build() {
    local name=$1 src=$2
    shift 2
    echo "   $name"
    web_run emcmake cmake -S "$src" -B "$WEB_DEPS/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" -DCMAKE_PREFIX_PATH="$WEB_PREFIX" \
        -DCMAKE_FIND_ROOT_PATH="$WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF "$@"
    web_run cmake --build "$WEB_DEPS/build/$name"
    web_run cmake --install "$WEB_DEPS/build/$name"
}

web_build_deps() {
    WEB_PREFIX=$WEB_DEPS/prefix
    # Named by the recipe (this file and the FreeType module list): a changed recipe builds again.
    local recipe stamp
    recipe=$(cat "${BASH_SOURCE[0]}" cmake/web/ftmodule.h | sha256sum | cut -c1-16)
    stamp=$WEB_DEPS/built-$recipe.stamp
    [[ -f $stamp ]] && return 0
    rm -rf "$WEB_DEPS/prefix" "$WEB_DEPS/build" "$WEB_DEPS"/built*.stamp
    echo "== SDL libraries for the web, from Debian's source packages (once, into $WEB_DEPS)"
    mkdir -p "$WEB_DEPS"/apt/lists/partial "$WEB_DEPS"/apt/cache/archives/partial "$WEB_DEPS/src" "$WEB_DEPS/build"
    web_debsrc_lines >"$WEB_DEPS/apt/sources.list"
    if [[ ! -s $WEB_DEPS/apt/sources.list ]]; then
        echo "web.sh: no Debian archive among the system's apt sources (/etc/apt/sources.list," \
             "/etc/apt/sources.list.d/) to take the deb-src entries from" >&2
        echo "web.sh: failed: web_debsrc_lines >$WEB_DEPS/apt/sources.list" >&2
        exit 1
    fi
    WEB_APT=(-o "Dir::Etc::SourceList=$WEB_DEPS/apt/sources.list" -o "Dir::Etc::SourceParts=-"
             -o "Dir::State::Lists=$WEB_DEPS/apt/lists" -o "Dir::Cache=$WEB_DEPS/apt/cache"
             -o "Dir::Cache::Archives=$WEB_DEPS/apt/cache/archives" -o "APT::Sandbox::User=root"
             -o "Debug::NoLocking=1")
    [[ -n $(ls "$WEB_DEPS/apt/lists" 2>/dev/null | grep -v partial) ]] || web_run apt-get "${WEB_APT[@]}" update
    local sdl ttf mixer freetype
    web_fetch_source libsdl2 sdl
    web_fetch_source freetype freetype
    web_fetch_source libsdl2-ttf ttf
    web_fetch_source libsdl2-mixer mixer
    # Threads stay off: a page without cross-origin isolation has no shared memory for them. The
    # page presents the frame itself, so no renderer and no OpenGL (whose JavaScript side alone
    # doubled brakka.js); nor the subsystems and drivers a page never uses. The dummy video
    # driver stays, for the Node programs, which draw off-screen through it.
    web_cmake_build sdl2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
        -DSDL_THREADS=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_HAPTIC=OFF \
        -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_LOADSO=OFF -DSDL_MISC=OFF \
        -DSDL_FILESYSTEM=OFF -DSDL_HIDAPI=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_OFFSCREEN=OFF
    # Only what TrueType rendering needs: no compressed fonts, no PNG glyphs, no shaping, and of
    # its modules only the TrueType driver, its tables and the anti-aliasing renderer.
    cp cmake/web/ftmodule.h "$freetype/include/freetype/config/ftmodule.h"
    web_cmake_build freetype "$freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    web_cmake_build sdl2_ttf "$ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
        -DSDL2TTF_INSTALL=ON
    # Every clip is synthesised at start-up and handed over as samples: no codec at all (Ogg is
    # SDL2MIXER_VORBIS in this version, and music from WAVE files is not needed either).
    web_cmake_build sdl2_mixer "$mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_INSTALL=ON \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=OFF -DSDL2MIXER_WAVPACK=OFF
    touch "$stamp"
}
