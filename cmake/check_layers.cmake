# The folders' include rules, so the tree keeps showing the architecture:
#   base/                       includes only base/ (and the standard library)
#   run/ combat/ enemies/ items/ render/ audio/ screens/
#                               the game by subsystem; their headers never include game/ or shell/
#                               (they declare `struct Game;`), their sources may include game/
#   game/                       the Game aggregate and what reads all of it; never shell/
#   shell/                      main-loop iteration, screen states, start-up
#   platform/                   everything SDL; the only folder that may include SDL or fontconfig,
#                               and the only one that may include platform/
# Configure runs it through brakka_check_layers(); ctest runs it again as a script:
#   cmake -DBRAKKA_SRC=path/to/src -P check_layers.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The core's folders of src/, bottom to top (platform/ is the SDL layer above them all). The core
# library is built from BRAKKA_CORE_DIRS and nothing else, and a folder of src/ in no list fails
# the check, so a new one is never compiled without being held to the rules, nor the reverse.
set(BRAKKA_SUBSYSTEM_DIRS run combat enemies items render audio screens)
set(BRAKKA_CORE_DIRS base ${BRAKKA_SUBSYSTEM_DIRS} game shell)

function(brakka_check_layers src)
  file(GLOB_RECURSE files RELATIVE "${src}" "${src}/*.h" "${src}/*.cpp")
  set(problems "")
  set(unknown "")
  foreach(rel IN LISTS files)
    string(REGEX MATCH "^[^/]+" dir "${rel}")
    if(NOT rel MATCHES "/" OR NOT (dir IN_LIST BRAKKA_CORE_DIRS OR dir STREQUAL "platform"))
      if(NOT dir IN_LIST unknown)
        list(APPEND unknown "${dir}")
        list(APPEND problems "  ${dir}: in no layer (name it in BRAKKA_CORE_DIRS in cmake/check_layers.cmake)")
      endif()
      continue()
    endif()
    file(STRINGS "${src}/${rel}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" target "${line}")
      string(REGEX MATCH "^[^/]+" to "${target}")
      set(bad "")
      if(NOT dir STREQUAL "platform")
        if(target MATCHES "^(SDL2/)?SDL[^/]*\\.h$" OR target MATCHES "^fontconfig/")
          set(bad "only platform/ may include SDL or fontconfig")
        elseif(to STREQUAL "platform")
          set(bad "only platform/ may include platform/")
        endif()
      endif()
      if(NOT bad AND dir STREQUAL "base" AND line MATCHES "\"" AND NOT to STREQUAL "base")
        set(bad "base/ includes only base/")
      endif()
      if(NOT bad AND dir IN_LIST BRAKKA_SUBSYSTEM_DIRS)
        if(to STREQUAL "shell")
          set(bad "the subsystems never include shell/")
        elseif(to STREQUAL "game" AND rel MATCHES "\\.h$")
          set(bad "a subsystem header declares `struct Game;` instead of including game/")
        endif()
      endif()
      if(NOT bad AND dir STREQUAL "game" AND to STREQUAL "shell")
        set(bad "game/ never includes shell/")
      endif()
      if(bad)
        list(APPEND problems "  ${rel}: #include ${target}: ${bad}")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "Include rules broken:\n${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND BRAKKA_SRC)
  brakka_check_layers("${BRAKKA_SRC}")
  message(STATUS "include rules hold in ${BRAKKA_SRC}")
endif()
