/*
 * Turns fingers into key presses, one-snapshot keys and held keys, and lays out and draws the
 * buttons they can hit. handle stores the frame size, then passes a finger to down, moved and up;
 * the role it gets on landing stays with it until it lifts, even if the screen changes meanwhile.
 * Presses go straight into the caller's event list, while sticks and pulses wait for add_held,
 * which is meant to run once per snapshot. Landing, tapping and drawing all use the layout from
 * touch_buttons, so a button is hit where it is drawn.
 */
#include "platform/input/touch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/numbers.h"
#include "combat/weapons.h"
#include "screens/bestiary.h"
#include "screens/settings.h"
#include "shell/shell.h"

namespace brakka {

namespace {

// The screens draw their lines where their headers say; a tap within a line's band chooses it.
// The bestiary's tab line is a small font's line high.
constexpr int TAB_LINE_H = 16;
constexpr int WEAPON_COUNT = static_cast<int>(WEAPON_ORDER.size());

constexpr Colour CONTROL{220, 220, 220};
constexpr Colour LABEL{200, 200, 200};
constexpr int RING_ALPHA = 110, STICK_ALPHA = 70, KNOB_ALPHA = 90;

// 6% of the frame's height, but at least 16: a height of 600 gives 36, while 200 would give 12 and
// is raised to 16.
int button_radius(int h) { return std::max(16, h * 6 / 100); }

TouchButton button(int x, int y, int r, std::string_view label, TouchAction::Kind kind, Key key, int row = -1) {
    return {x, y, r, label, {kind, key}, row};
}

bool inside(const TouchButton& b, double x, double y) {
    const double dx = x - b.x, dy = y - b.y;
    // A little past the ring still counts: a thumb is wider than the ring's line.
    const double reach = b.r + 4.0;
    return dx * dx + dy * dy <= reach * reach;
}

// With times at 0, as when the highlight is already on the wanted line, nothing is appended.
void press(std::vector<Event>& out, Key k, int times = 1) {
    for (int i = 0; i < times; ++i) out.push_back(Event::key_down(k));
}

// The Down presses that take a highlight from `from` to `to` in a wrapping list of n lines.
int downs(int from, int to, int n) { return static_cast<int>(py_mod(static_cast<long long>(to - from), n)); }

}  // namespace

int stick_radius(int h) { return std::max(24, h * 12 / 100); }
// Also the distance a finger may wander and still count as a tap. A height of 600 gives a radius
// of 72 and a dead zone of 18.
int stick_dead_zone(int h) { return std::max(6, stick_radius(h) / 4); }

TouchButtons touch_buttons(const PadView& view, int w, int h) {
    using K = TouchAction::Kind;
    const int r = button_radius(h);
    TouchButtons b;
    switch (view.state) {
        case GS::GAME:
            // The HUD holds the top left down to about a third of the height and two lines at
            // the top right; the buttons keep to the right edge below those and the bottom's middle,
            // where neither thumb rests.
            b.push_back(button(w - r - 8, 80 + r, r, "II", K::Press, Key::Escape));
            // Centres 2r + 8 apart leave 8 pixels between the two rings; E and SHLD are stacked
            // the same way from the bottom.
            b.push_back(button(w - r - 8, 80 + 3 * r + 8, r, "TAB", K::Press, Key::Tab));
            b.push_back(button(w - r - 8, h - 3 * r - 30, r, "E", K::Press, Key::E));
            b.push_back(button(w - r - 8, h - 5 * r - 38, r, "SHLD", K::Press, Key::Space));
            b.push_back(button(w / 2 - 3 * r, h - r - 6, r, "GUN", K::NextWeapon, Key::Unknown));
            b.push_back(button(w / 2, h - r - 6, r, "R", K::Pulse, Key::R));
            b.push_back(button(w / 2 + 3 * r, h - r - 6, r, "Z", K::Pulse, Key::Z));
            break;
        case GS::PAUSE: {
            // Under the overlay's line of keys, one button for each.
            const int br = r + 8, y = h / 2 + PAUSE_KEYS_DY + 50 + br, step = 2 * br + 16;
            // The four centres lie 1.5 and 0.5 steps either side of the middle. With r at 36, br
            // is 44 and step 104, so the offsets are 156 and 52, with 16 pixels between rings.
            b.push_back(button(w / 2 - 3 * step / 2, y, br, "Resume", K::Press, Key::Escape));
            b.push_back(button(w / 2 - step / 2, y, br, "Restart", K::Press, Key::R));
            b.push_back(button(w / 2 + step / 2, y, br, "Settings", K::Press, Key::S));
            b.push_back(button(w / 2 + 3 * step / 2, y, br, "Quit", K::Press, Key::Q));
            break;
        }
        case GS::OVER:
        case GS::WIN: {
            const int br = r + 8, y = h / 2 + END_KEYS_DY + 20 + br;
            b.push_back(button(w / 2 - 2 * br, y, br, "Again", K::Press, Key::R));
            b.push_back(button(w / 2 + 2 * br, y, br, "Quit", K::Press, Key::Q));
            break;
        }
        case GS::SETTINGS:
            for (int i = 0; i < SETTINGS_COUNT; ++i) {
                const int y = SETTINGS_TOP + SETTINGS_STEP * i + 12, sr = SETTINGS_STEP / 2 - 3;
                // The row index i goes with the button so that tap can move the cursor to that row
                // before it sends Left or Right.
                b.push_back(button(SETTINGS_VALUE_X + 130, y, sr, "\u2212", K::Press, Key::Left, i));
                b.push_back(button(SETTINGS_VALUE_X + 130 + 3 * sr, y, sr, "+", K::Press, Key::Right, i));
            }
            // Settings need Back as well. That makes 2 * SETTINGS_COUNT + 1 buttons, exactly
            // MAX_TOUCH_BUTTONS, so one more here means raising that limit.
            [[fallthrough]];
        case GS::BESTIARY:
        case GS::ACH: b.push_back(button(w - r - 12, r + 8, r, "Back", K::Press, Key::Escape)); break;
        case GS::MENU: break;
    }
    return b;
}

int TouchControls::width_of(std::string_view t, FontId f) const {
    // Until set_text_width supplies a measure, each byte counts as 7 pixels: "GUN" is taken as 21
    // wide.
    if (text_width_) return text_width_(t, f);
    return static_cast<int>(t.size()) * 7;
}

// The pointer leads into fingers_, so it holds only until a finger is added or erased.
TouchControls::Finger* TouchControls::find(SDL_FingerID id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

// The direction is measured from where the finger landed, not from its last place. The dead zone
// is scaled by the same 100 as the offsets, so the two stay comparable.
StickDir TouchControls::stick_of(const Finger& f) const {
    // In hundredths of a frame pixel, so a short drag keeps its angle.
    return stick_direction(static_cast<int>(std::lround((f.x - f.x0) * 100)),
                           static_cast<int>(std::lround((f.y - f.y0) * 100)), stick_dead_zone(h_) * 100);
}

bool TouchControls::handle(const SDL_Event& e, const PadView& view, int w, int h, std::vector<Event>& out) {
    switch (e.type) {
        // SDL can also report a touch as a mouse event. Returning true claims it, since the finger
        // event already stands for that touch.
        case SDL_MOUSEMOTION: return e.motion.which == SDL_TOUCH_MOUSEID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e.button.which == SDL_TOUCH_MOUSEID;
        case SDL_MOUSEWHEEL: return e.wheel.which == SDL_TOUCH_MOUSEID;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: break;
        default: return false;
    }
    // Stored before the calls below, because down, moved and up work out buttons and sticks from
    // w_ and h_.
    w_ = w;
    h_ = h;
    // SDL gives a finger's place as a share of the window, 0 to 1, hence the scaling to frame
    // pixels.
    const double x = static_cast<double>(e.tfinger.x) * w, y = static_cast<double>(e.tfinger.y) * h;
    if (e.type == SDL_FINGERDOWN) {
        shown_ = true;
        Finger f;
        f.id = e.tfinger.fingerId;
        f.x0 = f.x = x;
        f.y0 = f.y = y;
        f.t0 = e.tfinger.timestamp;
        down(f, view, out);
        return true;
    }
    Finger* f = find(e.tfinger.fingerId);
    if (!f) return true;  // it landed before the player looked away
    f->x = x;
    f->y = y;
    const double slop = stick_dead_zone(h);
    // Never reset while the finger is down: a drag that returns to its start is still no tap.
    if (std::hypot(x - f->x0, y - f->y0) > slop) f->travelled = true;
    if (e.type == SDL_FINGERMOTION) {
        moved(*f, view, out);
        return true;
    }
    // Copied first, since the erase leaves f pointing at another finger or past the end.
    const Finger done = *f;
    fingers_.erase(fingers_.begin() + (f - fingers_.data()));
    up(done, view, e.tfinger.timestamp, out);
    return true;
}

void TouchControls::down(Finger f, const PadView& view, std::vector<Event>& out) {
    if (view.state == GS::GAME) {
        // A stick role is the default in play; a button under the finger replaces it below, so a
        // thumb on a button neither moves nor aims. On other screens the role stays Gesture and a
        // button waits for the lift, when a tap can be told from a drag.
        f.role = f.x < stick_side_line(w_) ? Role::Move : Role::Aim;
        for (const TouchButton& b : touch_buttons(view, w_, h_)) {
            if (!inside(b, f.x, f.y)) continue;
            f.role = Role::Button;
            switch (b.action.kind) {
                case TouchAction::Kind::Press: press(out, b.action.key); break;
                case TouchAction::Kind::Pulse: pulses_.set(b.action.key); break;
                case TouchAction::Kind::NextWeapon:
                    // The next owned weapon after the one in hand, by number key, wrapping.
                    for (int i = 1; i <= WEAPON_COUNT; ++i) {
                        // With bits 0 and 2 set and weapon 0 in hand, k = 1 is skipped and k = 2
                        // gives key 3. The last round comes back to the weapon in hand, so a
                        // player who owns just that one gets its own key.
                        const int k = (view.weapon + i) % WEAPON_COUNT;
                        if (view.owned_weapons & (1u << k)) {
                            pulses_.set(digit_key(k + 1));
                            break;
                        }
                    }
                    break;
            }
            break;
        }
    }
    fingers_.push_back(f);
}

void TouchControls::moved(Finger& f, const PadView& view, std::vector<Event>& out) {
    if (f.role == Role::Aim) {
        const StickDir d = stick_of(f);
        // A stick back in the dead zone does not overwrite the aim, so the last real direction is
        // there for the next melee tap. Before any aiming it is up.
        if (d != StickDir{}) last_aim_ = d;
    }
    if (f.role != Role::Gesture || view.state != GS::BESTIARY) return;
    // Dragging up shows the rows further down, as a list on a phone scrolls.
    const int rows = static_cast<int>((f.y0 - f.y) / BESTIARY_ENTRY_STEP);
    // scrolled holds the rows already sent, so a motion event sends just the difference: at 1 with
    // rows now 3, two more Downs.
    for (; f.scrolled < rows; ++f.scrolled) press(out, Key::Down);
    for (; f.scrolled > rows && f.scrolled > 0; --f.scrolled) press(out, Key::Up);
}

void TouchControls::up(const Finger& f, const PadView& view, Uint32 t, std::vector<Event>& out) {
    if (f.role == Role::Aim) {
        if (view.state == GS::GAME && !f.travelled && t - f.t0 <= MELEE_TAP_MS) {
            // Ctrl and the arrows go into the same pulse set so that one snapshot holds them
            // together; a diagonal aim sets two arrows.
            pulses_.set(Key::RCtrl);
            if (last_aim_.up) pulses_.set(Key::Up);
            if (last_aim_.down) pulses_.set(Key::Down);
            if (last_aim_.left) pulses_.set(Key::Left);
            if (last_aim_.right) pulses_.set(Key::Right);
        }
        return;
    }
    // Both tests matter when the screen changes under a finger: a stick thumb lifted on the pause
    // screen taps nothing, and a menu finger lifted in play does nothing.
    if (f.role != Role::Gesture || view.state == GS::GAME) return;
    if (!f.travelled) {
        tap(f.x0, f.y0, view, out);
        return;
    }
    // A sideways swipe: a setting's value down or up, the bestiary's previous or next tab.
    const double dx = f.x - f.x0, dy = f.y - f.y0;
    // A swipe must be at least twice as wide as it is high and no shorter than a stick's radius.
    // At a radius of 72, 80 by 30 counts, but 80 by 50 does not.
    if (std::abs(dx) < 2 * std::abs(dy) || std::abs(dx) < stick_radius(h_)) return;
    const int step = dx > 0 ? 1 : -1;
    // Sent without moving the cursor, so the swipe acts on the highlighted line wherever the
    // finger landed.
    if (view.state == GS::SETTINGS) press(out, step > 0 ? Key::Right : Key::Left);
    // A drag that has scrolled the list does not also change the tab. The tabs wrap: a step left
    // from tab 0 gives the last one.
    if (view.state == GS::BESTIARY && f.scrolled == 0)
        press(out, digit_key(static_cast<int>(py_mod(static_cast<long long>(view.tab + step), BESTIARY_TAB_COUNT)) + 1));
}

void TouchControls::tap(double x, double y, const PadView& view, std::vector<Event>& out) const {
    for (const TouchButton& b : touch_buttons(view, w_, h_)) {
        if (!inside(b, x, y)) continue;
        // The Downs must come before the button's own key, which acts on the highlighted row. In a
        // list of 8, going from 6 to 1 takes 3 presses: 7, 0, 1.
        if (b.settings_row >= 0) press(out, Key::Down, downs(view.settings_cursor, b.settings_row, SETTINGS_COUNT));
        // The kind needs no check: taps come from screens other than play, whose buttons are all
        // of kind Press.
        press(out, b.action.key);
        return;
    }
    const auto row_at = [&](int top, int step, int n) {
        // A row's band starts 4 pixels above its top. With top 100 and step 30, y from 96 up to
        // 126 is row 0. The floor keeps a point just above the list negative; a plain cast would
        // round it into row 0.
        const double i = std::floor((y - top + 4) / step);
        return i >= 0 && i < n ? static_cast<int>(i) : -1;
    };
    switch (view.state) {
        case GS::MENU: {
            const int i = row_at(MENU_TOP, MENU_STEP, MENU_COUNT);
            if (i < 0 || std::abs(x - w_ / 2.0) > 200) return;
            press(out, Key::Down, downs(view.menu_idx, i, MENU_COUNT));
            press(out, Key::Return);
            return;
        }
        case GS::SETTINGS: {
            const int i = row_at(SETTINGS_TOP, SETTINGS_STEP, SETTINGS_COUNT);
            if (i < 0) return;
            // The first tap selects a line; a tap on the selected line raises or flips it, as
            // Return does.
            if (i == view.settings_cursor) press(out, Key::Return);
            else press(out, Key::Down, downs(view.settings_cursor, i, SETTINGS_COUNT));
            return;
        }
        case GS::BESTIARY: {
            if (y < TAB_LINE_Y - 12 || y > TAB_LINE_Y + TAB_LINE_H + 10) return;
            // Each tab's "N Name" on the header line, measured in its own font.
            const std::string line = bestiary_tab_line();
            for (int i = 0; i < BESTIARY_TAB_COUNT; ++i) {
                const std::string name =
                    std::to_string(i + 1) + " " + std::string(BESTIARY_TABS[static_cast<std::size_t>(i)].title);
                const std::size_t at = line.find(name);
                if (at == std::string::npos) continue;
                // Measuring the text before the name, then the text up to its end, gives the
                // name's two edges in the drawn line; 6 pixels more on either side still count.
                const int x0 = TAB_LINE_X + width_of(std::string_view(line).substr(0, at), TAB_LINE_FONT);
                const int x1 = TAB_LINE_X + width_of(std::string_view(line).substr(0, at + name.size()), TAB_LINE_FONT);
                if (x >= x0 - 6 && x <= x1 + 6) {
                    press(out, digit_key(i + 1));
                    return;
                }
            }
            return;
        }
        default: return;
    }
}

void TouchControls::add_held(const PadView& view, HeldKeys& held) {
    held.bits |= pulses_.bits;
    // Emptied before the test for play, so a pulse lasts one snapshot and cannot linger until play
    // resumes.
    pulses_ = {};
    if (view.state != GS::GAME) return;
    for (const Finger& f : fingers_) {
        if (f.role != Role::Move && f.role != Role::Aim) continue;
        const StickDir d = stick_of(f);
        const bool move = f.role == Role::Move;
        if (d.up) held.set(move ? Key::W : Key::Up);
        if (d.left) held.set(move ? Key::A : Key::Left);
        if (d.down) held.set(move ? Key::S : Key::Down);
        if (d.right) held.set(move ? Key::D : Key::Right);
    }
}

void TouchControls::release_all() {
    // Later events of these fingers find no entry in fingers_ and so give no tap, swipe or stick.
    // The last aim is kept.
    fingers_.clear();
    pulses_ = {};
}

Rumble TouchControls::feel(const PadView& view) {
    const Rumble r = seen_ ? rumble_for(last_view_, view) : Rumble{};
    // Updated even while the controls are hidden, so a hit taken then is not felt late once they
    // show. The first call has nothing to compare with and gives no rumble.
    last_view_ = view;
    seen_ = true;
    return shown_ ? r : Rumble{};
}

void TouchControls::draw(Canvas& c, const PadView& view) const {
    if (!shown_) return;
    // Buttons follow the canvas, but fingers keep the scale given to handle, so both need the same
    // frame size to line up.
    const int w = c.width(), h = c.height();
    const int th = view.state == GS::GAME ? 8 : 9;  // half a label's height
    for (const TouchButton& b : touch_buttons(view, w, h)) {
        c.blend_ring(b.x, b.y, b.r, 2, CONTROL, RING_ALPHA);
        c.text(b.label, b.x - width_of(b.label, FontId::FONT_XS) / 2, b.y - th, LABEL, FontId::FONT_XS);
    }
    if (view.state != GS::GAME) return;
    const int R = stick_radius(h), knob = R / 3;
    for (const Finger& f : fingers_) {
        if (f.role != Role::Move && f.role != Role::Aim) continue;
        double kx = f.x - f.x0, ky = f.y - f.y0;
        const double len = std::hypot(kx, ky);
        // Keeps the knob within the ring at the drag's angle: with R at 72, a drag of 90 by 120 is
        // 150 long and is drawn at 43.2 by 57.6.
        if (len > R) {
            kx *= R / len;
            ky *= R / len;
        }
        const int x0 = static_cast<int>(std::lround(f.x0)), y0 = static_cast<int>(std::lround(f.y0));
        c.blend_ring(x0, y0, R, 2, CONTROL, STICK_ALPHA);
        c.blend_ring(x0 + static_cast<int>(std::lround(kx)), y0 + static_cast<int>(std::lround(ky)), knob, knob, CONTROL,
                     KNOB_ALPHA);
    }
}

}  // namespace brakka
