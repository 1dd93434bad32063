# Debian packages the project needs, and the one function that installs the missing ones.
# Sourced by run.sh and test.sh.

# Building and playing: all a player needs (run.sh). fonttools cuts the embedded face down to
# the characters the game draws (pyftsubset).
PLAY_PKGS=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
           libfontconfig-dev fonts-dejavu-core fonttools libx11-dev libxext-dev libxrender-dev)
# Testing on top of that (test.sh): unit tests and benchmarks, the real game under X, the fuzzer,
# valgrind, and the package's validators; for the package built twice, locales' definitions (a
# French locale compiled for the test) and diffoscope to show how two packages differ.
TEST_PKGS=(googletest libgtest-dev libbenchmark-dev
           xvfb xdotool imagemagick x11-utils openbox clang libclang-rt-dev valgrind gdb
           desktop-file-utils appstream librsvg2-bin dpkg-dev file lintian groff-base
           pulseaudio pulseaudio-utils locales diffoscope-minimal)

# The web page (scripts/web.sh): emscripten and the acorn its optimiser loads, dpkg-dev for
# apt-get source (the SDL libraries are built from Debian's sources), DejaVu to embed, and
# GoogleTest's sources for the determinism test under Node. Its tests (scripts/web_test.sh):
# the page in three engines: Debian's Chromium and Firefox ESR driven by puppeteer-core from npm,
# WebKitGTK's MiniBrowser through its WebKitWebDriver (under an Xvfb of its own); Xvfb and
# ImageMagick for the desktop's reference picture.
WEB_PKGS=(emscripten node-acorn dpkg-dev fonts-dejavu-core fonttools nodejs chromium firefox-esr
          webkit2gtk-driver pulseaudio python3 xvfb imagemagick googletest libgtest-dev)

# The arm64 build of the core and its determinism test (tests/arm64/digest_check.sh): Debian's
# cross compiler, qemu's user-mode emulator to run it, GoogleTest's sources, file to check what
# was built.
ARM64_PKGS=(g++-aarch64-linux-gnu qemu-user googletest file)

# ensure_packages PKG...: installs what is missing; silent when everything is there.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them as root with:" >&2
        echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
