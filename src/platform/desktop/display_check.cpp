/*
 * Judges SDL's chosen video driver from plain strings and words the message for when it shows
 * nothing. check_display accepts every driver but offscreen and dummy, and accepts those two only
 * when the request names them.
 */
#include "platform/desktop/display_check.h"

#include <algorithm>
#include <cctype>

namespace brakka {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char can hold, hence the
               // casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool names(std::string_view list, std::string_view driver) {
    while (true) {
        const std::size_t comma = list.find(',');
        // Without a comma, substr takes the whole rest, so the last name needs no special case.
        // For "x11,dummy", x11 is compared and cut off, then dummy.
        if (same_name(list.substr(0, comma), driver)) return true;
        if (comma == std::string_view::npos) return false;
        list.remove_prefix(comma + 1);
    }
}

std::string shown(std::string_view name, std::optional<std::string_view> v) {
    if (!v) return std::string(name) + " unset";
    // Kept apart from unset, since "DISPLAY=" with nothing after it would be easy to misread.
    if (v->empty()) return std::string(name) + " empty";
    return std::string(name) + "=" + std::string(*v);
}

}  // namespace

DisplayCheck check_display(std::string_view chosen, std::optional<std::string_view> requested) {
    const bool invisible = same_name(chosen, "offscreen") || same_name(chosen, "dummy");
    if (!invisible) return DisplayCheck::ok;
    // The test of requested comes first, as reading an unset optional is undefined.
    return requested && names(*requested, chosen) ? DisplayCheck::ok : DisplayCheck::no_display;
}

std::string no_display_message(std::string_view chosen, std::optional<std::string_view> display,
                               std::optional<std::string_view> wayland_display, std::string_view sdl_error) {
    std::string m = "found no display to open its window on (" + shown("DISPLAY", display) + ", " +
                    shown("WAYLAND_DISPLAY", wayland_display) + "); SDL fell back to its " + std::string(chosen) +
                    " video driver; SDL's error: " + (sdl_error.empty() ? std::string("none") : std::string(sdl_error));
    // Whatever the variables or SDL hold, the message stays one line.
    std::replace_if(m.begin(), m.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return m;
}

}  // namespace brakka
