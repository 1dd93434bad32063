# The WebAssembly build: Debian's emscripten, with the SDL libraries that scripts/web.sh built
# from Debian's sources (BRAKKA_WEB_DEPS, the prefix they were installed to) found first.
#   cmake -S cmake/web -B build/web-build -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/web/toolchain.cmake \
#         -DBRAKKA_WEB_DEPS=$PWD/build/web-deps/prefix
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(BRAKKA_WEB_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${BRAKKA_WEB_DEPS}")
  list(PREPEND CMAKE_PREFIX_PATH "${BRAKKA_WEB_DEPS}")
endif()
