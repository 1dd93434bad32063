/*
 * Plain and aligned operator new both pass through one counter before the memory is requested, so
 * a failed request counts too. Frees are not counted; callers subtract two readings taken around a
 * stretch of code. With tracing on, the same path also writes the call stack to stderr.
 */
#include "alloc_counter.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define BRAKKA_HAS_BACKTRACE 1
#endif
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> g_allocs{0};
std::atomic<bool> g_trace{false};

void note() {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (g_trace.load(std::memory_order_relaxed)) {
        g_trace = false;  // backtrace itself may allocate
        static const char line[] = "-- allocation during a measured frame:\n";
        (void)!write(2, line, sizeof line - 1);
#ifdef BRAKKA_HAS_BACKTRACE
        void* frames[24];
        const int n = backtrace(frames, 24);
        // Writes straight to the descriptor, without the malloc that backtrace_symbols would need.
        backtrace_symbols_fd(frames, n, 2);
#else
        static const char none[] = "   (no call stacks on this platform)\n";
        (void)!write(2, none, sizeof none - 1);
#endif
        g_trace = true;
    }
}

void* counted(std::size_t n) {
    note();
    // malloc(0) may return null, which the next line would take for failure.
    if (n == 0) n = 1;
    if (void* p = std::malloc(n)) return p;
    throw std::bad_alloc();
}

void* counted_aligned(std::size_t n, std::align_val_t al) {
    note();
    // Size 100 at alignment 64 becomes 163 / 64 * 64 = 128; size 0 takes one whole alignment.
    const auto a = static_cast<std::size_t>(al);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t size = n == 0 ? a : (n + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, size)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace brakka::bench {
std::uint64_t alloc_count() { return g_allocs.load(std::memory_order_relaxed); }
void trace_allocs(bool on) { g_trace = on; }
}  // namespace brakka::bench

// The array and nothrow forms of the standard library forward to these.
void* operator new(std::size_t n) { return counted(n); }
void* operator new(std::size_t n, std::align_val_t al) { return counted_aligned(n, al); }
// free takes memory from both malloc and aligned_alloc and ignores null, so size and alignment go
// unused.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
