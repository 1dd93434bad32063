# The folders' include rules, so the tree keeps showing the architecture:
#   base/                       includes only base/ (and the standard library)
#   run/ combat/ enemies/ items/ render/ audio/ screens/
#                               the game by subsystem; their headers never include game/ or shell/
#                               (they declare `struct Game;`), their sources may include game/
#   game/                       the Game aggregate and what reads all of it; never shell/
#   shell/                      main-loop iteration, screen states, start-up
#   platform/                   everything SDL; the only folder that may include SDL or fontconfig,
#                               and the only one that may include platform/. Inside it, the shared
#                               folders by mechanism (draw/, text/, ...) and one folder per front
#                               end (desktop/, web/): a shared folder never includes a front end's,
#                               and no front end includes another's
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
# platform/'s folders: what every front end shares, and each front end's own. Each build compiles
# the shared ones and its own front end's, so a file lands in a build by where it stands.
set(BRAKKA_PLATFORM_SHARED_DIRS draw text present input sound timing front_end)
set(BRAKKA_DESKTOP_DIR desktop)
set(BRAKKA_WEB_DIR web)
set(BRAKKA_PLATFORM_DIRS ${BRAKKA_PLATFORM_SHARED_DIRS} ${BRAKKA_DESKTOP_DIR} ${BRAKKA_WEB_DIR})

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
    set(pdir "")
    if(dir STREQUAL "platform")
      string(REGEX MATCH "^platform/([^/]+)/" pmatch "${rel}")
      set(pdir "${CMAKE_MATCH_1}")
      if(NOT pmatch OR NOT pdir IN_LIST BRAKKA_PLATFORM_DIRS)
        set(where "${rel}")
        if(pmatch)
          set(where "platform/${pdir}")
        endif()
        if(NOT where IN_LIST unknown)
          list(APPEND unknown "${where}")
          list(APPEND problems "  ${where}: in no platform folder (name it in BRAKKA_PLATFORM_SHARED_DIRS in cmake/check_layers.cmake)")
        endif()
        continue()
      endif()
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
      if(NOT bad AND pdir AND target MATCHES "^platform/([^/]+)/")
        set(to_pdir "${CMAKE_MATCH_1}")
        if(NOT to_pdir STREQUAL pdir AND NOT to_pdir IN_LIST BRAKKA_PLATFORM_SHARED_DIRS)
          if(pdir IN_LIST BRAKKA_PLATFORM_SHARED_DIRS)
            set(bad "the shared platform folders never include a front end's")
          else()
            set(bad "a front end never includes another front end's folder")
          endif()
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
