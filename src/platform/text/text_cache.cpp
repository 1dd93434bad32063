#include "platform/text/text_cache.h"

#include <algorithm>

namespace brakka {

namespace {

std::uint64_t text_key(std::string_view t, std::uint32_t colour_font) {
    std::uint64_t h = 1469598103934665603ULL ^ colour_font;
    for (unsigned char c : t) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h ^ (static_cast<std::uint64_t>(t.size()) << 56);
}

// Room for the longest line the game draws, so that reusing a slot never allocates.
constexpr std::size_t TEXT_RESERVE = 96;

std::size_t surface_bytes(const SDL_Surface* s) { return static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h); }

// The bounding box of the pixels with any coverage, for 32-bit surfaces with alpha; the whole
// surface otherwise.
TextCache::Ink ink_of(SDL_Surface* s) {
    TextCache::Ink all{0, 0, s->w, s->h};
    if (s->format->BytesPerPixel != 4 || s->format->Amask == 0) return all;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return all;
    const Uint32 amask = s->format->Amask;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<long>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & amask) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = y;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

TextCache::TextCache() : slots_(CAPACITY), table_(TABLE, EMPTY) {
    for (Slot& slot : slots_) slot.text.reserve(TEXT_RESERVE);
}

TextCache::~TextCache() {
    for (Slot& slot : slots_)
        if (slot.surface) SDL_FreeSurface(slot.surface);
}

int TextCache::find_slot(std::uint64_t key, std::uint32_t cf, std::string_view text) const {
    for (std::size_t b = key & (TABLE - 1);; b = (b + 1) & (TABLE - 1)) {
        const int i = table_[b];
        if (i == EMPTY) return EMPTY;
        const Slot& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.key == key && slot.colour_font == cf && slot.text == text) return i;
    }
}

void TextCache::table_insert(int slot) {
    std::size_t b = slots_[static_cast<std::size_t>(slot)].key & (TABLE - 1);
    while (table_[b] != EMPTY) b = (b + 1) & (TABLE - 1);
    table_[b] = slot;
}

// Linear-probing removal by backward shift: later entries of the run move up so that no
// lookup ever stops early at the freed bucket.
void TextCache::table_erase(int slot) {
    std::size_t b = slots_[static_cast<std::size_t>(slot)].key & (TABLE - 1);
    while (table_[b] != slot) b = (b + 1) & (TABLE - 1);
    std::size_t hole = b;
    for (std::size_t j = (hole + 1) & (TABLE - 1); table_[j] != EMPTY; j = (j + 1) & (TABLE - 1)) {
        const std::size_t home = slots_[static_cast<std::size_t>(table_[j])].key & (TABLE - 1);
        // The entry at j may fill the hole unless its home lies cyclically in (hole, j].
        const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays) continue;
        table_[hole] = table_[j];
        hole = j;
    }
    table_[hole] = EMPTY;
}

void TextCache::unlink(int i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    if (slot.prev >= 0) slots_[static_cast<std::size_t>(slot.prev)].next = slot.next; else head_ = slot.next;
    if (slot.next >= 0) slots_[static_cast<std::size_t>(slot.next)].prev = slot.prev; else tail_ = slot.prev;
    slot.prev = slot.next = -1;
}

void TextCache::push_back(int i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    slot.next = -1;
    slot.prev = tail_;
    if (tail_ >= 0) slots_[static_cast<std::size_t>(tail_)].next = i;
    tail_ = i;
    if (head_ < 0) head_ = i;
}

void TextCache::push_front(int i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    slot.prev = -1;
    slot.next = head_;
    if (head_ >= 0) slots_[static_cast<std::size_t>(head_)].prev = i;
    head_ = i;
    if (tail_ < 0) tail_ = i;
}

SDL_Surface* TextCache::render(TTF_Font* font, std::string_view text, Colour c, FontId f, Ink* ink) {
    if (text.empty()) return nullptr;
    if (!font) return nullptr;
    const std::uint32_t cf = (static_cast<std::uint32_t>(c.r & 255) << 24) | (static_cast<std::uint32_t>(c.g & 255) << 16) |
                             (static_cast<std::uint32_t>(c.b & 255) << 8) | static_cast<std::uint32_t>(f);
    const std::uint64_t key = text_key(text, cf);
    if (const int i = find_slot(key, cf, text); i != EMPTY) {
        ++hits;
        if (head_ != i) {
            unlink(i);
            push_front(i);
        }
        const Slot& slot = slots_[static_cast<std::size_t>(i)];
        if (ink) *ink = slot.ink;
        return slot.surface;
    }
    ++misses;
    // A free slot, or the least recently used one.
    int i;
    if (used_ < CAPACITY) {
        i = static_cast<int>(used_++);
    } else {
        i = tail_;
        unlink(i);
        drop_surface(i);
    }
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    slot.text.assign(text);
    SDL_Color col{static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, slot.text.c_str(), col);
    if (!s) {
        // Nothing to keep: the slot is the first to be taken again.
        slot.text.clear();
        push_back(i);
        return nullptr;
    }
    slot.key = key;
    slot.colour_font = cf;
    slot.surface = s;
    slot.ink = ink_of(s);
    table_insert(i);
    push_front(i);
    bytes_ += surface_bytes(s);
    // Over budget: the least recently used surfaces go, never the one just made. Their slots
    // stay at the back, empty, to be taken first.
    for (int j = tail_; bytes_ > BYTE_BUDGET && j >= 0 && j != i;) {
        const int before = slots_[static_cast<std::size_t>(j)].prev;
        if (slots_[static_cast<std::size_t>(j)].surface) {
            drop_surface(j);
            unlink(j);
            push_back(j);
        }
        j = before;
    }
    if (ink) *ink = slot.ink;
    return s;
}

void TextCache::drop_surface(int i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    if (!slot.surface) return;  // a slot whose render failed, or emptied, is in no bucket
    table_erase(i);
    bytes_ -= surface_bytes(slot.surface);
    SDL_FreeSurface(slot.surface);
    slot.surface = nullptr;
    slot.text.clear();
}

}  // namespace brakka
