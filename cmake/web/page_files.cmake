# Writes the page's index.html and service worker into the site.
# - index.html carries the page's style and script inline, so the game's files are the only
#   requests before it starts; its Content-Security-Policy allows those two by their SHA-256
#   and no other inline style or script.
# - The worker's cache is named by the build: a hash of every file it keeps, so a new build's
#   worker fills a new cache and a repeated build keeps the old one.
#   cmake -DSITE=<site dir> -DPAGE_DIR=<dir of index.html.in, page.js, page.css, sw.js.in> -P page_files.cmake
cmake_minimum_required(VERSION 3.25)

# The base64 of a hex string of whole bytes, as a CSP source hash takes it.
function(hex_to_base64 hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" n)
  set(b64 "")
  set(i 0)
  while(i LESS n)
    # Three bytes (or what is left) as one number, padded with zero bytes.
    math(EXPR left "${n} - ${i}")
    if(left GREATER 6)
      set(left 6)
    endif()
    string(SUBSTRING "${hex}" ${i} ${left} chunk)
    set(padded "${chunk}")
    string(LENGTH "${padded}" plen)
    while(plen LESS 6)
      string(APPEND padded "0")
      string(LENGTH "${padded}" plen)
    endwhile()
    math(EXPR value "0x${padded}")
    math(EXPR chars "${left} / 2 + 1")
    foreach(shift 18 12 6 0)
      if(chars GREATER 0)
        math(EXPR index "(${value} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 c)
        string(APPEND b64 "${c}")
        math(EXPR chars "${chars} - 1")
      else()
        string(APPEND b64 "=")
      endif()
    endforeach()
    math(EXPR i "${i} + 6")
  endwhile()
  set(${out} "${b64}" PARENT_SCOPE)
endfunction()

file(READ "${PAGE_DIR}/page.js" PAGE_SCRIPT)
file(READ "${PAGE_DIR}/page.css" PAGE_STYLE)
string(SHA256 script_hex "${PAGE_SCRIPT}")
string(SHA256 style_hex "${PAGE_STYLE}")
hex_to_base64(${script_hex} PAGE_SCRIPT_HASH)
hex_to_base64(${style_hex} PAGE_STYLE_HASH)
file(READ "${PAGE_DIR}/index.html.in" page)
# Plain replacements: configure_file would also touch any @…@ or ${…} inside the script.
string(REPLACE "@PAGE_SCRIPT_HASH@" "${PAGE_SCRIPT_HASH}" page "${page}")
string(REPLACE "@PAGE_STYLE_HASH@" "${PAGE_STYLE_HASH}" page "${page}")
string(REPLACE "@PAGE_SCRIPT@" "${PAGE_SCRIPT}" page "${page}")
string(REPLACE "@PAGE_STYLE@" "${PAGE_STYLE}" page "${page}")
file(WRITE "${SITE}/index.html.new" "${page}")
file(COPY_FILE "${SITE}/index.html.new" "${SITE}/index.html" ONLY_IF_DIFFERENT)
file(REMOVE "${SITE}/index.html.new")

set(kept "")
foreach(f brakka.wasm brakka.js index.html brakka.webmanifest)
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND kept "${h}")
endforeach()
string(SHA256 all "${kept}")
string(SUBSTRING "${all}" 0 16 BRAKKA_BUILD_ID)
configure_file("${PAGE_DIR}/sw.js.in" "${SITE}/sw.js" @ONLY)
