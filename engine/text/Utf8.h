#pragma once

#include <string>

namespace engine {

// UTF-8 for label texts. Texts come from the game, from assets and from players, so decoding
// never fails: each malformed sequence becomes one U+FFFD, the way browsers read broken text.
class Utf8 {
public:
    static constexpr char32_t replacement = 0xFFFD;

    static std::u32string decode(const std::string& bytes);
    static void append(std::string& out, char32_t codepoint);
    static std::string encode(const std::u32string& codepoints);
};

} // namespace engine
