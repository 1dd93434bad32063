# Installation layout, desktop integration and the Debian package.
include(GNUInstallDirs)

set(BRAKKA_APP_ID "io.github.brakka.Gloomvault")
set(BRAKKA_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(BRAKKA_ICON_SVG "${BRAKKA_PACKAGING_DIR}/${BRAKKA_APP_ID}.svg")
set(BRAKKA_ICON_SIZES 48 64 128 256)
# Folders the install makes get 0755 whatever the umask (a packager's 002 would give 0775, which
# Debian's policy refuses); the installed files name their modes already.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(FILES "${BRAKKA_PACKAGING_DIR}/${BRAKKA_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${BRAKKA_PACKAGING_DIR}/${BRAKKA_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${BRAKKA_ICON_SVG}"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# ---- the executable ----
# Debian keeps games in /usr/games (the package puts the binary there), while a developer's
# prefix (~/.local, /opt/brakka, /usr/local) gets bin. The prefix is only known at install
# time -- cpack installs to /usr, `cmake --install --prefix` to its own -- so unless the cache
# variable names a directory, the choice is made then.
set(BRAKKA_INSTALL_BINDIR "" CACHE STRING
  "Directory of the executable, relative to the prefix; empty: games under the prefix /usr, else ${CMAKE_INSTALL_BINDIR}")
if(BRAKKA_INSTALL_BINDIR)
  set(_brakka_bindir "${BRAKKA_INSTALL_BINDIR}")
else()
  string(CONFIGURE [[
    string(REGEX REPLACE "/+$" "" _brakka_prefix "${CMAKE_INSTALL_PREFIX}")
    if(_brakka_prefix STREQUAL "/usr")
      set(_brakka_bindir games)
    else()
      set(_brakka_bindir "@CMAKE_INSTALL_BINDIR@")
    endif()
  ]] _brakka_code @ONLY)
  install(CODE "${_brakka_code}")
  # read by the install script once the code above has run
  set(_brakka_bindir [[${_brakka_bindir}]])
endif()
install(TARGETS brakka RUNTIME DESTINATION "${_brakka_bindir}")

# A stripped install (cpack, `cmake --install --strip`) also drops the compiler's notes, as
# Debian's own packages do.
if(CMAKE_OBJCOPY)
  string(CONFIGURE [[
    if(CMAKE_INSTALL_DO_STRIP)
      set(_brakka_exe "@_brakka_bindir@/$<TARGET_FILE_NAME:brakka>")
      if(NOT IS_ABSOLUTE "${_brakka_exe}")
        set(_brakka_exe "${CMAKE_INSTALL_PREFIX}/${_brakka_exe}")
      endif()
      execute_process(COMMAND "@CMAKE_OBJCOPY@" --remove-section=.comment --remove-section=.note
        "$ENV{DESTDIR}${_brakka_exe}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  ]] _brakka_code @ONLY)
  install(CODE "${_brakka_code}")
endif()

# ---- the packager ----
# Whoever builds the package signs its changelog entry and answers for it, as Debian's tools
# take it: BRAKKA_PACKAGER, else DEBFULLNAME and DEBEMAIL from the environment. Without one the
# game still builds and installs (without the Debian changelog), and cpack stops with one line.
set(BRAKKA_PACKAGER "" CACHE STRING "The package's maintainer as 'Name <email>'; empty: DEBFULLNAME <DEBEMAIL>")
set(_brakka_packager "${BRAKKA_PACKAGER}")
if(NOT _brakka_packager AND DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(_brakka_packager "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
if(_brakka_packager AND NOT _brakka_packager MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
  message(FATAL_ERROR "the packager '${_brakka_packager}' is not 'Name <email>'")
endif()

# ---- documents: copyright, changelog and the manual page ----
# The changelog and the manual page are compressed as Debian ships them; -n leaves out the
# name and time stamp so the result depends on the text alone. The changelog's entry is signed
# by the packager.
find_program(BRAKKA_GZIP gzip REQUIRED)
set(_brakka_docs "")
set(_brakka_doc_names brakka.6)
if(_brakka_packager)
  set(BRAKKA_CHANGELOG_PACKAGER "${_brakka_packager}")
  configure_file("${BRAKKA_PACKAGING_DIR}/changelog" "${PROJECT_BINARY_DIR}/packaging/changelog.signed" @ONLY)
  list(APPEND _brakka_doc_names changelog)
endif()
foreach(doc IN LISTS _brakka_doc_names)
  set(out "${PROJECT_BINARY_DIR}/packaging/${doc}")
  set(src "${BRAKKA_PACKAGING_DIR}/${doc}")
  if(doc STREQUAL "changelog")
    set(src "${PROJECT_BINARY_DIR}/packaging/changelog.signed")
  endif()
  add_custom_command(OUTPUT "${out}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${src}" "${out}"
    COMMAND "${BRAKKA_GZIP}" -9nf "${out}"
    DEPENDS "${src}"
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND _brakka_docs "${out}.gz")
endforeach()
add_custom_target(brakka_docs ALL DEPENDS ${_brakka_docs})
install(FILES "${BRAKKA_PACKAGING_DIR}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
if(_brakka_packager)
  install(FILES "${PROJECT_BINARY_DIR}/packaging/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()
install(FILES "${PROJECT_BINARY_DIR}/packaging/brakka.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# ---- raster icons for launchers that do not read SVG ----
# Rendered from the SVG by scripts/icon.sh and committed, so a build needs no SVG renderer.
foreach(size IN LISTS BRAKKA_ICON_SIZES)
  install(FILES "${BRAKKA_PACKAGING_DIR}/icons/${size}x${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME "${BRAKKA_APP_ID}.png")
endforeach()

# ---- hardening, as Debian builds its packages ----
# Fortified libc calls (checked at run time where the compiler cannot prove the sizes) and
# immediate binding, so the relocations are read-only before main. Applied to the executable
# and every library of this project it links; left out of the sanitizer and fuzzer builds,
# whose interceptors the fortified calls would bypass.
option(BRAKKA_HARDEN "Build the game with fortified libc calls and immediate binding" ON)
if(BRAKKA_HARDEN AND NOT BRAKKA_SANITIZE AND NOT BRAKKA_FUZZ)
  set(_brakka_queue brakka)
  set(_brakka_seen "")
  while(_brakka_queue)
    list(POP_FRONT _brakka_queue t)
    if(NOT TARGET "${t}" OR t IN_LIST _brakka_seen)
      continue()
    endif()
    list(APPEND _brakka_seen "${t}")
    get_target_property(imported "${t}" IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type "${t}" TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      # _FORTIFY_SOURCE only works with the optimiser on; -U first, should the compiler
      # or the flags already define it differently.
      target_compile_options("${t}" PRIVATE
        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
      get_target_property(libs "${t}" LINK_LIBRARIES)
      if(libs)
        list(APPEND _brakka_queue ${libs})
      endif()
    endif()
    get_target_property(libs "${t}" INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND _brakka_queue ${libs})
    endif()
  endwhile()
  target_link_options(brakka PRIVATE "LINKER:-z,relro,-z,now")
endif()

# ---- Debian package ----
# Only for the game built on its own: a tree that adds it with add_subdirectory() packages itself
# (CPack writes its configuration into the top-level build directory).
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()
set(CPACK_GENERATOR "DEB")
# Write values into CPackConfig.cmake as they are (the description has quotes).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME "brakka")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "the Brakka+ developers")
set(CPACK_PACKAGE_CONTACT "${_brakka_packager}")
# Read by cpack before it packages anything: no packager, no package.
configure_file("${PROJECT_SOURCE_DIR}/cmake/cpack_packager.cmake.in" "${PROJECT_BINARY_DIR}/cpack_packager.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/cpack_packager.cmake")
# The same bytes from the same sources: dates from SOURCE_DATE_EPOCH (cpack_packager.cmake sets
# it when the packager has not), the install's folders 0755 above, and the archive's members
# 0644 whatever the umask.
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb_member_modes.cmake")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard arcade shooter: survive 100 waves of letter enemies")
set(CPACK_PACKAGE_DESCRIPTION [=[Brakka+ — Gloomvault is a single-player arcade shooter played on the keyboard.
The player, an "@", survives 100 waves of letter-shaped enemies that fire
bullet patterns, with a three-phase boss fight every fifth wave. Four ranged
weapons with magazines, five melee weapons, 47 passive items and 28 active
abilities, achievements and a bestiary. Every sound is synthesised at start-up.]=])
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
find_program(BRAKKA_DPKG dpkg)
if(BRAKKA_DPKG)
  execute_process(COMMAND "${BRAKKA_DPKG}" --print-architecture
    OUTPUT_VARIABLE BRAKKA_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT BRAKKA_DEB_ARCH)
  set(BRAKKA_DEB_ARCH "amd64")
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${BRAKKA_DEB_ARCH}")
set(CPACK_DEBIAN_FILE_NAME "${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${BRAKKA_DEB_ARCH}.deb")

# dpkg-shlibdeps reads the real link of the built executable and adds minimum versions;
# without it, fall back to the runtime libraries the game links against.
find_program(BRAKKA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(BRAKKA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0, libsdl2-ttf-2.0-0, libsdl2-mixer-2.0-0, libfontconfig1, libc6, libstdc++6")
endif()

set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)

if(BRAKKA_TESTS)
  add_test(NAME package_deb
    COMMAND bash "${PROJECT_SOURCE_DIR}/tests/packaging/check_package.sh" "${PROJECT_BINARY_DIR}")
  set_tests_properties(package_deb PROPERTIES LABELS package TIMEOUT 300)
  # Two packagers' builds in two folders, umasks, time zones and locales give the same bytes.
  # It builds the play preset elsewhere (a second time, when BRAKKA_PACKAGE_FIRST_BUILD names
  # a play tree already built, as ./test.sh does).
  add_test(NAME package_reproducible
    COMMAND bash "${PROJECT_SOURCE_DIR}/tests/packaging/reproducible.sh" "${PROJECT_BINARY_DIR}/package_reproducible")
  set_tests_properties(package_reproducible PROPERTIES LABELS package TIMEOUT 1500)
  # Without a packager cpack stops before packaging, saying how to name one.
  add_test(NAME package_needs_a_packager
    COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB --config "${PROJECT_BINARY_DIR}/CPackConfig.cmake"
      -D CPACK_PACKAGE_CONTACT= -B "${PROJECT_BINARY_DIR}/no_packager")
  set_tests_properties(package_needs_a_packager PROPERTIES LABELS package WILL_FAIL FALSE
    PASS_REGULAR_EXPRESSION "the package needs a packager: set DEBFULLNAME and DEBEMAIL")
endif()
