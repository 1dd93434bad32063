# What every project that builds the game shares: the warnings and the pure core, built from the
# folders cmake/check_layers.cmake names (and checked against their include rules at every
# configure). Included by the desktop's top-level CMakeLists.txt, the page's (cmake/web/) and the
# arm64 check's (cmake/arm64/), so none of them writes the core again.
# Before including: BRAKKA_ROOT is the repository.

# Declared here alone, so every build has the one default; the presets that run the tests turn
# it on.
option(BRAKKA_WERROR "Treat warnings as errors" OFF)
add_library(brakka_warnings INTERFACE)
target_compile_options(brakka_warnings INTERFACE -Wall -Wextra -Wpedantic
  $<$<BOOL:${BRAKKA_WERROR}>:-Werror>
  # GCC 12 reports impossible overlaps inside std::string at -O3 (its bug 105329).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

include(${BRAKKA_ROOT}/cmake/check_layers.cmake)
brakka_check_layers("${BRAKKA_ROOT}/src")
set(BRAKKA_CORE_SOURCES "")
foreach(dir IN LISTS BRAKKA_CORE_DIRS)
  file(GLOB dir_sources CONFIGURE_DEPENDS ${BRAKKA_ROOT}/src/${dir}/*.cpp)
  list(APPEND BRAKKA_CORE_SOURCES ${dir_sources})
endforeach()
add_library(brakka_core STATIC ${BRAKKA_CORE_SOURCES})
target_include_directories(brakka_core PUBLIC ${BRAKKA_ROOT}/src)
target_link_libraries(brakka_core PUBLIC brakka_warnings)
# No fused multiply-add where the source writes a multiply and an add: a fused one rounds once
# instead of twice, so a machine that has it (arm64) would play another game. Public, because
# the core's headers carry inline arithmetic into every program built on it.
target_compile_options(brakka_core PUBLIC -ffp-contract=off)

# brakka_digest_program(NAME GTEST_SRC): the fixed scenario's determinism test as it is
# (tests/test_determinism.cpp) on the core, with GoogleTest built from its sources at GTEST_SRC
# for a target that has no GoogleTest of its own (the page's Node, arm64).
function(brakka_digest_program name gtest_src)
  add_library(${name}_gtest STATIC ${gtest_src}/src/gtest-all.cc ${gtest_src}/src/gtest_main.cc)
  target_include_directories(${name}_gtest SYSTEM PUBLIC ${gtest_src}/include PRIVATE ${gtest_src})
  target_compile_definitions(${name}_gtest PUBLIC GTEST_HAS_PTHREAD=0)
  add_executable(${name} ${BRAKKA_ROOT}/tests/test_determinism.cpp)
  target_include_directories(${name} PRIVATE ${BRAKKA_ROOT}/tests)
  target_link_libraries(${name} PRIVATE brakka_core ${name}_gtest)
endfunction()
