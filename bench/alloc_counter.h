#pragma once
// Heap allocations made through operator new since the program began. The benchmark binaries
// replace the global operator new/delete with counting versions (alloc_counter.cpp).
#include <cstdint>

namespace brakka::bench {

std::uint64_t alloc_count();
// While on, every counted allocation prints its call stack to stderr (finding the culprits).
void trace_allocs(bool on);

}  // namespace brakka::bench
