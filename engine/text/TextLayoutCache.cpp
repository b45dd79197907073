/*
 * Keeps an LRU list of layouts plus a key index whose iterators point into the list, so lookup and
 * reordering stay constant time on average.
 */
#include "engine/text/TextLayoutCache.h"

namespace engine {

TextLayoutCache::TextLayoutCache(size_t maxEntries) : capacity(maxEntries) {}

const TextLayout* TextLayoutCache::find(const std::string& key) {
    auto found = index.find(key);
    if (found == index.end()) return nullptr;
    // Splicing relinks the node without moving it, so the iterator held in `index` stays valid.
    entries.splice(entries.begin(), entries, found->second);
    return &found->second->second;
}

void TextLayoutCache::insert(const std::string& key, const TextLayout& layout) {
    if (capacity == 0) return;
    auto found = index.find(key);
    if (found != index.end()) {
        found->second->second = layout;
        entries.splice(entries.begin(), entries, found->second);
        return;
    }
    entries.emplace_front(key, layout);
    index.emplace(key, entries.begin());
    while (entries.size() > capacity) {
        index.erase(entries.back().first);
        entries.pop_back();
    }
}

} // namespace engine
