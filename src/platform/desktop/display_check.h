#pragma once
// Whether the video driver SDL settled on can show the window at all. With no X server or
// Wayland compositor to reach, SDL quietly falls back to its offscreen driver and the game would
// play on with no window anywhere; a user who named that driver wants exactly that.
#include <optional>
#include <string>
#include <string_view>

namespace brakka {

enum class DisplayCheck { ok, no_display };

// `chosen`: the driver SDL started (SDL_GetCurrentVideoDriver). `requested`: the user's
// SDL_VIDEODRIVER, which SDL reads as a comma-separated list of names in any case; nullopt
// when not set.
DisplayCheck check_display(std::string_view chosen, std::optional<std::string_view> requested);

// The one line that says why the game stops: the driver SDL fell back to, DISPLAY and
// WAYLAND_DISPLAY (nullopt: unset) and SDL's last error. Never holds a line break.
std::string no_display_message(std::string_view chosen, std::optional<std::string_view> display,
                               std::optional<std::string_view> wayland_display, std::string_view sdl_error);

}  // namespace brakka
