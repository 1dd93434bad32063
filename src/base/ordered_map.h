/*
 * Entries sit in a vector in insertion order, while a hash index maps each key to its position
 * there. Lookups by key go through the index; iteration and entry() read the vector directly. No
 * single entry can be removed, so a stored position holds until clear() empties both.
 */
#pragma once
// A map that keeps its insertion order: table order is visible in the game (random draws pick
// among keys in that order, the bestiary lists entries in it).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brakka {

template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    // Inserts or replaces; a replaced key keeps its place.
    V& set(const K& key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return entries_[it->second].second;
        }
        // The size before the append is the new entry's position: the third key gets 2.
        index_.emplace(key, entries_.size());
        // Growth may move the entries, which invalidates references, pointers and iterators
        // obtained earlier.
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }

    const V* find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool contains(const K& key) const { return index_.count(key) != 0; }
    const V& at(const K& key) const {
        const V* v = find(key);
        if (!v) throw std::out_of_range("OrderedMap::at");
        return *v;
    }
    V& at(const K& key) {
        V* v = find(key);
        if (!v) throw std::out_of_range("OrderedMap::at");
        return *v;
    }

    void clear() {
        entries_.clear();
        index_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }
    // There is no bounds check, so i must be below size().
    const Entry& entry(std::size_t i) const { return entries_[i]; }
    // Only the value may be changed through this reference: index_ would still hold the old key.
    Entry& entry(std::size_t i) { return entries_[i]; }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t> index_;
};

}  // namespace brakka
