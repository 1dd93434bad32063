# The WebAssembly build: Debian's emscripten, with the SDL libraries that scripts/web.sh built
# from Debian's sources (BRAKKA_WEB_DEPS, the prefix they were installed to) found first.
# The web preset (CMakePresets.json) names it.
# Wherever this emscripten lives: em-config names its root.
find_program(BRAKKA_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND "${BRAKKA_EM_CONFIG}" EMSCRIPTEN_ROOT OUTPUT_VARIABLE BRAKKA_EMSCRIPTEN_ROOT
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include("${BRAKKA_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
if(BRAKKA_WEB_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${BRAKKA_WEB_DEPS}")
  list(PREPEND CMAKE_PREFIX_PATH "${BRAKKA_WEB_DEPS}")
endif()
