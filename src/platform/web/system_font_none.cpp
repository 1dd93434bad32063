#include "platform/text/system_font.h"

namespace brakka {

// A page has no font configuration: only the embedded face draws text.
std::string find_system_font(const char*) { return {}; }

}  // namespace brakka
