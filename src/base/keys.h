#pragma once
// The core's own key values and input events; the platform layer translates SDL's into these.
#include <bitset>
#include <cstdint>

namespace brakka {

enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right,
    Return, KpEnter, Space, Escape, Tab, Minus, Equals, Plus,
    LShift, RShift, LCtrl, RCtrl,
    Count
};

constexpr Key letter_key(char c) { return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A')); }
constexpr Key digit_key(int d) { return static_cast<Key>(static_cast<int>(Key::Num0) + d); }

// The keys held down at the start of a frame.
struct HeldKeys {
    std::bitset<static_cast<std::size_t>(Key::Count)> bits;
    bool operator[](Key k) const { return bits[static_cast<std::size_t>(k)]; }
    void set(Key k, bool down = true) { bits[static_cast<std::size_t>(k)] = down; }
    bool shift() const { return (*this)[Key::LShift] || (*this)[Key::RShift]; }
    bool ctrl() const { return (*this)[Key::LCtrl] || (*this)[Key::RCtrl]; }
};

struct Event {
    // Away: the player looked away (the window lost the keyboard focus or was minimised, or a
    // pad was pulled out).
    enum class Type : std::uint8_t { Quit, Resize, KeyDown, Away };
    Type type = Type::KeyDown;
    // A key press carries two readings; the shell takes the one the screen showing reads.
    Key key = Key::Unknown;    // by the key's label: what the menus and overlays name
    Key place = Key::Unknown;  // by where the key sits, named as on a US keyboard: play
    int w = 0, h = 0;

    static Event quit() { return {Type::Quit, Key::Unknown, Key::Unknown, 0, 0}; }
    static Event resize(int w, int h) { return {Type::Resize, Key::Unknown, Key::Unknown, w, h}; }
    static Event key_down(Key k) { return {Type::KeyDown, k, k, 0, 0}; }
    static Event key_down(Key label, Key place) { return {Type::KeyDown, label, place, 0, 0}; }
    static Event away() { return {Type::Away, Key::Unknown, Key::Unknown, 0, 0}; }
};

}  // namespace brakka
