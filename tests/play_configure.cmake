# Configures a fresh tree with the play preset, as ./run.sh does (no tests, no benchmarks), with GoogleTest
# and Google Benchmark made unfindable, as on a machine that has only the packages for playing:
# the game must configure, and none of the test or benchmark targets may be in it.
#   cmake -DBRAKKA_PROJECT_DIR=<the game> -DWORK=<scratch dir> -DGENERATOR=<generator>
#         -DCC=<C compiler> -DCXX=<C++ compiler> -P play_configure.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" --preset play -B "${WORK}" -G "${GENERATOR}"
    "-DCMAKE_C_COMPILER=${CC}" "-DCMAKE_CXX_COMPILER=${CXX}"
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  WORKING_DIRECTORY "${BRAKKA_PROJECT_DIR}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a player's build does not configure without the test packages (${rc})")
endif()
file(READ "${WORK}/CMakeCache.txt" cache)
foreach(found GTest_DIR benchmark_DIR)
  if(cache MATCHES "\n${found}:[A-Z]+=/")
    message(FATAL_ERROR "a player's build looked for and found ${found}")
  endif()
endforeach()
file(GLOB_RECURSE test_trees "${WORK}/tests/*" "${WORK}/bench/*")
if(test_trees)
  list(GET test_trees 0 first)
  message(FATAL_ERROR "a player's build configured the tests or benchmarks (${first})")
endif()
message(STATUS "a player's build configures without the test packages")
