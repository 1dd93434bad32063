#pragma once
// Heap allocations made through operator new since the program began. The benchmark binaries
// replace the global operator new/delete with counting versions (alloc_counter.cpp).
#include <cstdint>

namespace brakka::bench {

std::uint64_t alloc_count();

}  // namespace brakka::bench
