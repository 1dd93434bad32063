#include "base/rng.h"

#include <sstream>

namespace brakka {

std::uint64_t Rng::draws_digest() const {
    // The engine state is the full story of the draws made so far.
    std::ostringstream os;
    os << gen_;
    std::uint64_t h = 1469598103934665603ULL;
    for (char c : os.str()) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace brakka
