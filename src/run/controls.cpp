#include "run/controls.h"

namespace brakka {

void handle_input(Game&) {}

}  // namespace brakka
