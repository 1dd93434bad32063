# Writes the page's service worker with its cache named by the build: a hash of brakka.wasm and
# brakka.js, so a new build's worker fills a new cache and a repeated build keeps the old one.
#   cmake -DSITE=<site dir> -DTEMPLATE=<sw.js.in> -P service_worker.cmake
file(SHA256 "${SITE}/brakka.wasm" wasm_hash)
file(SHA256 "${SITE}/brakka.js" js_hash)
string(SHA256 both "${wasm_hash}${js_hash}")
string(SUBSTRING "${both}" 0 16 BRAKKA_BUILD_ID)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
