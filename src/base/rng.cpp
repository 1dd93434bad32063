#include "base/rng.h"

namespace brakka {

std::uint64_t Rng::draws_digest() const {
    // The engine's next outputs, read from a copy: as many as its state has words, so two engines
    // that differ anywhere in their state differ here. The numbers, not a library's text of the
    // state, so every C++ library gives the same digest.
    std::mt19937_64 copy = gen_;
    std::uint64_t h = 1469598103934665603ULL;
    for (std::size_t i = 0; i < std::mt19937_64::state_size; ++i) {
        std::uint64_t v = copy();
        for (int byte = 0; byte < 8; ++byte) {
            h ^= v & 0xff;
            h *= 1099511628211ULL;
            v >>= 8;
        }
    }
    return h;
}

}  // namespace brakka
