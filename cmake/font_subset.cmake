# The embedded face keeps only the characters the game can draw: printable ASCII, Latin-1, and
# the few others its texts use (the em dash, quotes, the ellipsis, arrows, the minus, the check
# mark and the square of the achievements list). Made at build time by fonttools' subsetter with
# everything that decides pixels kept: the outlines and hinting (its default), every layout
# feature, the names. tests/test_fonts.cpp checks that every character in the core's texts is in
# it, and the 13 screenshots (scripts/shots.sh) stay the full face's to the pixel.
set(BRAKKA_FONT_UNICODES
  "U+0020-007E,U+00A0-00FF,U+2014,U+2018-201D,U+2022,U+2026,U+2190-2193,U+2212,U+25A1,U+2714")

# brakka_subset_font(<face> <out> [LEGACY_KERN]): a rule that writes the subset of <face> to
# <out>; list <out> among a target's sources so the rule runs before the object that embeds it.
# Kerning comes from where the build's SDL_ttf reads it. Debian's desktop SDL_ttf shapes with
# HarfBuzz, which kerns from GPOS; given the subset's legacy kern table as well it kerns
# differently (measured: 2 to 7 pixels narrower lines), so the desktop's subset has none. The
# page's SDL_ttf is built without HarfBuzz and kerns from the legacy kern table alone: LEGACY_KERN
# keeps it (its pairs among the kept glyphs are the full face's).
function(brakka_subset_font face out)
  set(kern "")
  if("LEGACY_KERN" IN_LIST ARGN)
    set(kern --legacy-kern)
  endif()
  find_program(BRAKKA_PYFTSUBSET pyftsubset)
  if(NOT BRAKKA_PYFTSUBSET)
    message(FATAL_ERROR "pyftsubset not found (Debian package fonttools)")
  endif()
  add_custom_command(OUTPUT "${out}"
    COMMAND "${BRAKKA_PYFTSUBSET}" "${face}" "--unicodes=${BRAKKA_FONT_UNICODES}" "--layout-features=*"
            ${kern} --notdef-outline "--name-IDs=*" "--name-languages=*" --glyph-names
            "--output-file=${out}"
    DEPENDS "${face}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Subsetting the embedded face"
    VERBATIM)
endfunction()
