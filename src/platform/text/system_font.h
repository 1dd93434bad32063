#pragma once
// Where the system keeps a face: the fallback when the embedded one cannot be opened. Each front
// end links its own definition (see front_end.h): text/ has none.
#include <string>

namespace brakka {

// The file of the face fontconfig matches for `pattern_text` (e.g. "lucidaconsole:bold"); empty
// when there is none, or no font configuration on this platform.
std::string find_system_font(const char* pattern_text);

}  // namespace brakka
