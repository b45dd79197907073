#pragma once

#include "engine/text/TextLayout.h"

#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

// The most recently used layouts, so labels whose text changes every frame (counters) and labels
// that flip between a few texts are not broken into lines again each time.
class TextLayoutCache {
public:
    explicit TextLayoutCache(size_t capacity);

    // The layout stored under the key, now the most recent one; null when there is none. The
    // pointer holds until the next `insert`.
    const TextLayout* find(const std::string& key);
    // Stores a layout as the most recent one, dropping the least recently used beyond capacity.
    void insert(const std::string& key, const TextLayout& layout);
    size_t size() const { return entries.size(); }

private:
    using Entry = std::pair<std::string, TextLayout>;

    size_t capacity;                                                    // most layouts kept
    std::list<Entry> entries;                                           // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;  // key to its entry
};

} // namespace engine
